// The browser side of the web backend, linked into the page's script (--js-library): the file store
// in IndexedDB, the pointer and page events, the URL opener and HTTP through fetch.
mergeInto(LibraryManager.library, {
  // Whole files kept in IndexedDB, one record a file, so that a write is one transaction: a closed
  // tab leaves the old record or the new one. Every record is read before the game starts, so
  // reads are answered from memory; a write updates memory at once and the database after.
  $KelStore: {
    db: null,
    files: {}, // name to bytes
    // Why writes are refused or failed, for the next write to report: 0 none, 1 the browser refuses
    // to store (private mode, storage turned off), 2 the storage is full.
    refusal: 1,
    failure: 0,
    failureOf: function(error) {
      return error && error.name === 'QuotaExceededError' ? 2 : 1;
    },
    open: function() {
      if (typeof indexedDB === 'undefined') return;
      addRunDependency('kel-store');
      var done = function() { removeRunDependency('kel-store'); };
      var request;
      try {
        request = indexedDB.open('LanternNight', 1);
      } catch (error) {
        done();
        return;
      }
      request.onupgradeneeded = function() { request.result.createObjectStore('files'); };
      request.onerror = function(event) { event.preventDefault(); done(); };
      request.onblocked = done;
      request.onsuccess = function() {
        var db = request.result;
        var store = db.transaction('files', 'readonly').objectStore('files');
        var keys = store.getAllKeys();
        var values = store.getAll();
        values.onsuccess = function() {
          keys.result.forEach(function(key, i) { KelStore.files[key] = new Uint8Array(values.result[i]); });
          KelStore.db = db;
          KelStore.refusal = 0;
          done();
        };
        values.onerror = function(event) { event.preventDefault(); done(); };
      };
    },
    put: function(name, bytes) {
      try {
        var transaction = KelStore.db.transaction('files', 'readwrite');
        transaction.objectStore('files').put(bytes, name);
        transaction.onabort = function() { KelStore.failure = KelStore.failureOf(transaction.error); };
      } catch (error) {
        KelStore.failure = KelStore.failureOf(error);
      }
    },
  },
  $KelStore__postset: 'addOnPreRun(KelStore.open);',

  // The file's bytes in a new buffer that the caller frees, its size in *size; 0 when there is none.
  kel_web_store_read__deps: ['$KelStore', 'malloc'],
  kel_web_store_read: function(namePtr, sizePtr) {
    var bytes = KelStore.files[UTF8ToString(namePtr)];
    if (!bytes) return 0;
    var buffer = _malloc(Math.max(bytes.length, 1));
    HEAPU8.set(bytes, buffer);
    HEAP32[sizePtr >> 2] = bytes.length;
    return buffer;
  },

  // Keeps the file; 0, or why the store refuses, or why an earlier write failed (reported once).
  kel_web_store_write__deps: ['$KelStore'],
  kel_web_store_write: function(namePtr, dataPtr, size) {
    var name = UTF8ToString(namePtr);
    var bytes = HEAPU8.slice(dataPtr, dataPtr + size);
    KelStore.files[name] = bytes;
    if (!KelStore.db) return KelStore.refusal;
    var earlier = KelStore.failure;
    KelStore.failure = 0;
    KelStore.put(name, bytes);
    return earlier;
  },

  kel_web_language__deps: ['$stringToNewUTF8'],
  kel_web_language: function() {
    return stringToNewUTF8(navigator.language || 'en');
  },

  // A new tab that cannot reach back into the game's page.
  kel_web_open_url: function(urlPtr) {
    var opened = window.open(UTF8ToString(urlPtr), '_blank', 'noopener,noreferrer');
    return opened === null ? 0 : 1;
  },

  // The first frame is on the canvas: the page takes its loading screen away.
  kel_web_shown: function() {
    if (Module['onShown']) Module['onShown']();
  },

  // The game has ended (Quit): the page offers to start it again.
  kel_web_ended: function() {
    if (Module['onEnded']) Module['onEnded']();
  },

  kel_web_stepped: function() {
    return Module['lanternStepped'] ? 1 : 0;
  },

  // The canvas's pointers as the engine counts them: positions in canvas pixels from the bottom
  // left, mouse buttons by number and touches by the browser's pointer id. The first tap also
  // starts the sound, which browsers allow only after a gesture.
  // SDL's sound, in its own JavaScript, calls these two of Emscripten's.
  kel_web_listen__deps: ['$autoResumeAudioContext', '$dynCall'],
  kel_web_listen: function() {
    var canvas = Module['canvas'];
    var PRESS = 0, MOVE = 1, RELEASE = 2;
    var send = function(change, event) {
      var rect = canvas.getBoundingClientRect();
      var x = (event.clientX - rect.left) * canvas.width / Math.max(rect.width, 1);
      var y = canvas.height - (event.clientY - rect.top) * canvas.height / Math.max(rect.height, 1);
      _kel_web_pointer(change, event.pointerId, event.pointerType === 'mouse' ? 1 : 0, event.button,
                       event.buttons, x, y);
    };
    var resumeSound = function() {
      var context = Module['SDL2'] && Module['SDL2'].audioContext;
      if (context && context.state === 'suspended' && !document.hidden) context.resume();
    };
    canvas.style.touchAction = 'none';
    canvas.addEventListener('pointerdown', function(event) {
      canvas.setPointerCapture(event.pointerId);
      send(PRESS, event);
      event.preventDefault();
    });
    canvas.addEventListener('pointermove', function(event) { send(MOVE, event); });
    var release = function(event) {
      send(RELEASE, event);
      resumeSound();
    };
    canvas.addEventListener('pointerup', release);
    canvas.addEventListener('pointercancel', release);
    canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });
    canvas.addEventListener('wheel', function(event) {
      var rect = canvas.getBoundingClientRect();
      var lines = event.deltaMode === 0 ? 100 : event.deltaMode === 1 ? 3 : 1;
      _kel_web_scroll((event.clientX - rect.left) * canvas.width / Math.max(rect.width, 1),
                      canvas.height - (event.clientY - rect.top) * canvas.height / Math.max(rect.height, 1),
                      -event.deltaX / lines, -event.deltaY / lines);
      event.preventDefault();
    }, {passive: false});
    window.addEventListener('keydown', resumeSound);
    // Hidden or closed: the game is told at once, as a phone's pause would tell it.
    document.addEventListener('visibilitychange', function() { _kel_web_page_hidden(document.hidden ? 1 : 0); });
    window.addEventListener('pagehide', function() { _kel_web_page_hidden(1); });
  },

  // The sound stops while the page is hidden and goes on when it is shown again.
  kel_web_suspend_sound: function(suspend) {
    var context = Module['SDL2'] && Module['SDL2'].audioContext;
    if (!context) return;
    if (suspend) {
      context.suspend();
    } else if (context.state === 'suspended') {
      context.resume();
    }
  },

  // HTTP through the browser's fetch: one request per id, its body read as it comes and cut off at
  // the cap, the whole request ended at the time-out. The game polls the state once a frame.
  $KelHttp: {
    next: 1,
    requests: {}, // id to its request
  },
  kel_web_http_start__deps: ['$KelHttp'],
  kel_web_http_start: function(methodPtr, urlPtr, bodyPtr, bodySize, maxBytes, timeoutMs) {
    var id = KelHttp.next++;
    var request = {done: false, status: 0, body: null, error: '', aborted: false};
    var controller = new AbortController();
    var timer = setTimeout(function() { controller.abort(); }, timeoutMs);
    request.cancel = function() { request.aborted = true; controller.abort(); clearTimeout(timer); };
    KelHttp.requests[id] = request;
    var method = UTF8ToString(methodPtr);
    var init = {method: method, signal: controller.signal, credentials: 'omit', cache: 'no-store', redirect: 'follow'};
    if (method === 'POST') {
      init.body = HEAPU8.slice(bodyPtr, bodyPtr + bodySize);
      init.headers = {'Content-Type': 'application/x-www-form-urlencoded'};
    }
    var finish = function(error) {
      clearTimeout(timer);
      request.error = error;
      request.done = true;
    };
    fetch(UTF8ToString(urlPtr), init).then(function(response) {
      request.status = response.status;
      if (!response.body) {
        request.body = new Uint8Array(0);
        finish('');
        return;
      }
      var chunks = [];
      var length = 0;
      var reader = response.body.getReader();
      var read = function() {
        return reader.read().then(function(part) {
          if (part.done) {
            request.body = new Uint8Array(length);
            var at = 0;
            chunks.forEach(function(chunk) { request.body.set(chunk, at); at += chunk.length; });
            finish('');
            return;
          }
          length += part.value.length;
          if (length > maxBytes) {
            controller.abort();
            finish('the answer is larger than ' + maxBytes + ' bytes');
            return;
          }
          chunks.push(part.value);
          return read();
        });
      };
      return read();
    }).catch(function(error) {
      if (request.done) return;
      finish(request.aborted ? 'cancelled' : controller.signal.aborted ? 'timed out' : 'network error: ' + error.message);
    });
    return id;
  },
  // 0 while running, 1 once done.
  kel_web_http_done__deps: ['$KelHttp'],
  kel_web_http_done: function(id) {
    var request = KelHttp.requests[id];
    return request && request.done ? 1 : 0;
  },
  kel_web_http_status__deps: ['$KelHttp'],
  kel_web_http_status: function(id) {
    return KelHttp.requests[id].status;
  },
  // What kept the answer from coming whole, in a new string the caller frees; 0 when it came.
  kel_web_http_error__deps: ['$KelHttp', '$stringToNewUTF8'],
  kel_web_http_error: function(id) {
    var error = KelHttp.requests[id].error;
    return error ? stringToNewUTF8(error) : 0;
  },
  kel_web_http_body_size__deps: ['$KelHttp'],
  kel_web_http_body_size: function(id) {
    var body = KelHttp.requests[id].body;
    return body ? body.length : 0;
  },
  kel_web_http_body__deps: ['$KelHttp'],
  kel_web_http_body: function(id, buffer) {
    var body = KelHttp.requests[id].body;
    if (body) HEAPU8.set(body, buffer);
  },
  kel_web_http_close__deps: ['$KelHttp'],
  kel_web_http_close: function(id) {
    var request = KelHttp.requests[id];
    if (request && !request.done) request.cancel();
    delete KelHttp.requests[id];
  },
});
