// Runs in every page before the page's own scripts, after qwebchannel.js, and gives it
// window.external and window.talvin. The player supplies playerVersion.

// The channel takes a moment to open; calls wait for it and keep their order.
const objects = new Promise((resolve) => {
  new QWebChannel(qt.webChannelTransport, (channel) => resolve(channel.objects));
});
const call = (object, method, ...parameters) =>
  objects.then((all) => new Promise((resolve) => all[object][method](...parameters, resolve)));

window.external = {
  CB_PlayerVersion: () => playerVersion,
  CB_Close() {},
  CB_CustomFunction(argument, code) {
    call('external', 'CB_CustomFunction', typeof argument === 'string' ? argument : argument | 0, code | 0);
  },
};

window.talvin = {
  /** The player's video surface; see page/VideoSurface.h. Every call returns a promise. */
  surface: {
    open: (address) => call('surface', 'Open', String(address)),
    close: () => call('surface', 'Close'),
    place: (box) =>
      call('surface', 'Place', ...[box.x, box.y, box.width, box.height].map((length) => length * devicePixelRatio)),
    play: () => call('surface', 'Play'),
    pause: () => call('surface', 'Pause'),
    mute: (muted) => call('surface', 'Mute', Boolean(muted)),
    seek: (seconds) => call('surface', 'Seek', Number(seconds)),
    state: () => call('surface', 'State'),
    /** Calls the listener with the text of each "onText" call in a live stream. */
    watchText: (listener) => objects.then(({ surface }) => surface.TextReceived.connect(listener)),
  },

  /** Calls the listener with the volume bar's gain, from 0 to 1: soon, and at each change. */
  watchGain(listener) {
    objects.then(({ external }) => {
      listener(external.gain);
      external.GainChanged.connect(listener);
    });
  },
};
