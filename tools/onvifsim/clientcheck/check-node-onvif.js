// Logs in to one simulated camera with the npm "node-onvif" client; exit 1 when it failed.
//   node check-node-onvif.js HOST PORT USER PASSWORD
const onvif = require('node-onvif');

const [host, port, user, pass] = process.argv.slice(2);
const device = new onvif.OnvifDevice({ xaddr: `http://${host}:${port}/onvif/device_service`, user, pass });
device.init().then((info) => {
  const profile = device.getCurrentProfile();
  console.log('device ' + info.Manufacturer + ' ' + info.Model);
  console.log('profiles ' + device.getProfileList().length);
  console.log('stream ' + (profile && profile.stream ? profile.stream.rtsp : ''));
  process.exit(0);
}).catch((err) => {
  console.log('init failed: ' + err.message);
  process.exit(1);
});
