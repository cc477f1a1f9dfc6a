// The npm "onvif" client's PTZ, services, profiles and event properties against one simulated
// camera started with --ptz --own-presets: a preset set, found, called and removed by the token
// the camera chose, the PTZ status, the PTZ service in GetServices, a PTZ configuration and the
// stream's own encoding in the profile, and the topic set; exit 1 when anything failed.
//   node check-ptz.js HOST PORT USER PASSWORD
const onvif = require('onvif');

const [host, port, username, password] = process.argv.slice(2);
const fail = (what, err) => {
  console.log(what + ' failed' + (err ? ': ' + err.message : ''));
  process.exit(1);
};
const cam = new onvif.Cam({ hostname: host, port: Number(port), username, password, timeout: 10000 }, function (err) {
  if (err)
    fail('connect', err);
  const profile = this.profiles[0];
  const vec = profile.videoEncoderConfiguration;
  console.log('profile ' + profile.$.token + ' ' + vec.encoding + ' ' + vec.resolution.width + 'x' + vec.resolution.height +
              ' ptz ' + (profile.PTZConfiguration ? profile.PTZConfiguration.$.token : '-'));
  if (!profile.PTZConfiguration)
    fail('PTZ configuration');
  this.getServices(true, (e0, services) => {
    if (e0)
      fail('services', e0);
    const ptz = services.find((s) => s.namespace === 'http://www.onvif.org/ver20/ptz/wsdl');
    console.log('ptz service ' + (ptz ? ptz.XAddr : '-'));
    if (!ptz)
      fail('PTZ service');
    this.getPresets({}, (e1, before) => {
      if (e1)
        fail('presets', e1);
      console.log('presets ' + JSON.stringify(before));
      this.setPreset({ presetName: 'Gate' }, (e2, set) => {
        if (e2)
          fail('set preset', e2);
        const token = set[0].setPresetResponse[0].presetToken[0];
        console.log('set Gate token ' + token);
        if (token === 'Gate')
          fail('a token of its own');
        this.getPresets({}, (e3, after) => {
          if (e3 || String(after.Gate) !== String(token))
            fail('preset listed', e3);
          this.gotoPreset({ preset: token }, (e4) => {
            if (e4)
              fail('goto preset', e4);
            this.getStatus({}, (e5, status) => {
              if (e5)
                fail('status', e5);
              console.log('status ' + JSON.stringify(status.position) + ' ' + JSON.stringify(status.moveStatus));
              this.removePreset({ presetToken: token }, (e6) => {
                if (e6)
                  fail('remove preset', e6);
                this.getEventProperties((e7, props) => {
                  if (e7)
                    fail('event properties', e7);
                  const set = props.topicSet || {};
                  console.log('topics ' + Object.keys(set).filter((k) => k !== '$').join(','));
                  if (!Object.keys(set).some((k) => /ruleengine/i.test(k)))
                    fail('topic set');
                  process.exit(0);
                });
              });
            });
          });
        });
      });
    });
  });
});
