// Logs in to one simulated camera with the npm "onvif" client (its own GetSystemDateAndTime,
// WS-Security digest and Media calls) and prints what it read; exit 1 when anything failed.
//   node check.js HOST PORT USER PASSWORD
const onvif = require('onvif');

const [host, port, username, password] = process.argv.slice(2);
const cam = new onvif.Cam({ hostname: host, port: Number(port), username, password, timeout: 10000 }, function (err) {
  if (err) {
    console.log('connect failed: ' + err.message);
    process.exit(1);
  }
  console.log('profiles ' + this.profiles.length);
  this.getStreamUri({ protocol: 'RTSP' }, (err2, stream) => {
    if (err2) {
      console.log('stream uri failed: ' + err2.message);
      process.exit(1);
    }
    console.log('stream ' + stream.uri);
    this.getDeviceInformation((err3, info) => {
      if (err3) {
        console.log('device information failed: ' + err3.message);
        process.exit(1);
      }
      console.log('device ' + info.manufacturer + ' ' + info.model + ' ' + info.serialNumber);
      process.exit(0);
    });
  });
});
