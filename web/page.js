// Loads the game into the page: checks what the browser must offer, fetches the WebAssembly and the
// game's data with a loading bar (and a retry button when a download fails), then starts it. The
// page's address can carry the game's options: ?lang=AR plays in that language, ?banner=URL asks
// that banner server, ?stepped runs the frames only when a test asks for them. LANTERN_BUILD
// (written into index.html by tools/web/make_site.py) holds the sizes of the files, which a
// compressing server does not tell.
(function () {
  'use strict';
  var cover = document.getElementById('cover');
  var bar = document.querySelector('#bar div');
  var message = document.getElementById('message');
  var retry = document.getElementById('retry');

  function say(text, withRetry) {
    cover.hidden = false;
    message.textContent = text;
    retry.hidden = !withRetry;
  }

  var missing = [];
  if (typeof WebAssembly !== 'object') missing.push('WebAssembly');
  if (typeof indexedDB === 'undefined') missing.push('IndexedDB (where the game keeps its saves)');
  if (typeof fetch !== 'function') missing.push('fetch');
  if (missing.length) {
    document.getElementById('bar').hidden = true;
    say('Lantern Night needs ' + missing.join(' and ') + ', which this browser does not offer. ' +
        'A recent Chrome, Firefox, Safari or Edge plays it.', false);
    return;
  }

  // Installed or not, the game works offline once it has been loaded (sw.js).
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(function () {});
  }

  var query = new URLSearchParams(location.search);
  var args = [];
  if (query.get('lang')) args.push('--lang', query.get('lang'));
  if (query.get('banner')) args.push('--banner-server', query.get('banner'));

  // Fetches every file, adding up the progress of all of them.
  function download(names) {
    var total = 0;
    var loaded = {};
    names.forEach(function (name) { total += LANTERN_BUILD.sizes[name] || 0; });
    function progress() {
      var sum = 0;
      names.forEach(function (name) { sum += loaded[name] || 0; });
      bar.style.width = Math.min(100, total ? 100 * sum / total : 0) + '%';
    }
    return Promise.all(names.map(function (name) {
      return fetch(name + '?v=' + LANTERN_BUILD.version).then(function (response) {
        if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
        var reader = response.body.getReader();
        var parts = [];
        var size = 0;
        function read() {
          return reader.read().then(function (part) {
            if (part.done) {
              var bytes = new Uint8Array(size);
              var at = 0;
              parts.forEach(function (p) { bytes.set(p, at); at += p.length; });
              return bytes.buffer;
            }
            parts.push(part.value);
            size += part.value.length;
            loaded[name] = size;
            progress();
            return read();
          });
        }
        return read();
      });
    }));
  }

  function addScript(source) {
    return new Promise(function (resolve, reject) {
      var script = document.createElement('script');
      script.src = source + '?v=' + LANTERN_BUILD.version;
      script.onload = resolve;
      script.onerror = function () { reject(new Error(source + ' did not load')); };
      document.body.appendChild(script);
    });
  }

  function start() {
    say('Loading…', false);
    download(['lantern.wasm', 'lantern.data']).then(function (files) {
      var wasm = files[0];
      var data = files[1];
      window.Module = {
        canvas: document.getElementById('canvas'),
        arguments: args,
        wasmBinary: wasm,
        lanternStepped: query.has('stepped'),
        // The data package's loader (lantern.data.js) takes the bytes fetched here.
        getPreloadedPackage: function () { return data; },
        locateFile: function (name) { return name + '?v=' + LANTERN_BUILD.version; },
        print: function (line) { console.log(line); },
        printErr: function (line) { console.warn(line); },
        onShown: function () { cover.hidden = true; },
        onEnded: function () {
          document.getElementById('bar').hidden = true;
          retry.textContent = 'Play again';
          retry.onclick = function () { location.reload(); };
          say('Lantern Night has ended.', true);
        },
        onAbort: function (what) {
          document.getElementById('bar').hidden = true;
          retry.onclick = function () { location.reload(); };
          say('The game stopped on an error (' + what + ').', true);
        },
      };
      return addScript('lantern.data.js').then(function () { return addScript('lantern.js'); });
    }).catch(function (error) {
      retry.onclick = start;
      say('The game could not be downloaded (' + error.message + '). Check the connection and try again.', true);
    });
  }

  start();
})();
