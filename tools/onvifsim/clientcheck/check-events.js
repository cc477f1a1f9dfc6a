// The npm "onvif" client's pull-point events and imaging against one simulated camera started
// with --toggle-motion: prints the first motion states it pulled and the imaging settings it read;
// exit 1 when either failed or no motion came within 15 s.
//   node check-events.js HOST PORT USER PASSWORD
const onvif = require('onvif');

const [host, port, username, password] = process.argv.slice(2);
const cam = new onvif.Cam({ hostname: host, port: Number(port), username, password, timeout: 15000 }, function (err) {
  if (err) {
    console.log('connect failed: ' + err.message);
    process.exit(1);
  }
  this.getImagingSettings((err2, settings) => {
    if (err2) {
      console.log('imaging failed: ' + err2.message);
      process.exit(1);
    }
    console.log('imaging brightness ' + settings.brightness + ' ircut ' + settings.irCutFilter);
    let seen = 0;
    this.on('event', (message) => {
      const topic = message.topic && message.topic._;
      const data = message.message && message.message.message && message.message.message.data;
      const item = data && data.simpleItem && data.simpleItem.$;
      console.log('event ' + topic + ' ' + (item ? item.Name + '=' + item.Value : '-'));
      if (++seen >= 2)
        process.exit(0);
    });
    setTimeout(() => {
      console.log('no motion event');
      process.exit(1);
    }, 15000);
  });
});
