// The Lumivane page's script: fetches the show's files, starts the program and carries its canvas,
// keys and sound. ?steps=N runs N steps on virtual time at once; &capture=1 keeps each frame's and
// the mix's SHA-256 in window.lumivane for tests.
"use strict";

(function () {
  const query = new URLSearchParams(location.search);
  const stepsText = query.get("steps");
  const virtualSteps = stepsText !== null && /^[0-9]+$/.test(stepsText) ? stepsText : null;
  const canvas = document.getElementById("screen");
  const context2d = canvas.getContext("2d");
  const messages = document.getElementById("messages");
  const loading = document.getElementById("loading");
  const progress = document.getElementById("progress");
  const startLayer = document.getElementById("start");
  const showFolder = "/show";

  // What a test reads: the phase, the messages, the frames drawn, timings and the captured hashes.
  const state = window.lumivane = {
    phase: "loading", messages: [], presented: 0, exitCode: null, steps: 0,
    loadedMs: null, startedMs: null, firstFrameMs: null,
    frames: [], sound: null, audio: { rate: 0, frames: 0, peak: 0 },
    // Streamed music gets a worker thread where the page may have threads (cross-origin isolated);
    // elsewhere the step loop refills the stream, with the same sound. Virtual time never returns to
    // the browser until it is done, and a page's threads start and end only through it: there the
    // step loop refills too.
    threads: query.get("stream") === "1" && window.crossOriginIsolated === true && virtualSteps === null,
  };

  function say(text) {
    const line = text.slice(text.lastIndexOf("\r") + 1).trimEnd();
    if (!line) return;
    state.messages.push(line);
    const div = document.createElement("div");
    div.textContent = line;
    messages.appendChild(div);
  }

  function lineWriter() {
    let bytes = [];
    return function (code) {
      if (code === null || code === 10) {
        if (bytes.length) say(new TextDecoder().decode(new Uint8Array(bytes)));
        bytes = [];
      } else {
        bytes.push(code & 0xFF);
      }
    };
  }

  // The canvas keeps 4:3 inside the window with black bars; at 640 x 480 it is drawn 1:1.
  function fit() {
    const scale = Math.min(innerWidth / 640, innerHeight / 480);
    const width = Math.round(640 * scale), height = Math.round(480 * scale);
    canvas.style.width = width + "px";
    canvas.style.height = height + "px";
    canvas.style.left = Math.floor((innerWidth - width) / 2) + "px";
    canvas.style.top = Math.floor((innerHeight - height) / 2) + "px";
  }
  addEventListener("resize", fit);
  fit();

  // --- sound: a ScriptProcessor pulls the program's mixer ---
  let audioContext = null, audioNode = null, analyser = null;

  function makeAudioContext(rate) {
    if (audioContext) return audioContext;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    try { audioContext = new Context({ sampleRate: rate }); } catch (e) { audioContext = new Context(); }
    return audioContext;
  }

  function audioOpen(rate) {
    const ctx = makeAudioContext(rate);
    if (!ctx || !ctx.createScriptProcessor) return 0;
    audioNode = ctx.createScriptProcessor(2048, 0, 2);
    analyser = ctx.createAnalyser();
    analyser.fftSize = 2048;
    const probe = new Float32Array(analyser.fftSize);
    audioNode.onaudioprocess = function (event) {
      const left = event.outputBuffer.getChannelData(0), right = event.outputBuffer.getChannelData(1);
      const count = left.length;
      const at = Module._lumivane_web_render(count);
      if (!at) { left.fill(0); right.fill(0); return; }
      const samples = Module.HEAP16.subarray(at >> 1, (at >> 1) + 2 * count);
      for (let i = 0; i < count; ++i) {
        left[i] = samples[2 * i] / 32768;
        right[i] = samples[2 * i + 1] / 32768;
      }
      state.audio.frames += count;
      // What really leaves the page: the analyser sits between the node and the speakers.
      analyser.getFloatTimeDomainData(probe);
      for (let i = 0; i < probe.length; ++i) state.audio.peak = Math.max(state.audio.peak, Math.abs(probe[i]));
    };
    audioNode.connect(analyser);
    analyser.connect(ctx.destination);
    if (ctx.state === "suspended") ctx.resume();
    state.audio.rate = ctx.sampleRate;
    return ctx.sampleRate | 0;
  }

  function audioClose() {
    if (audioNode) { audioNode.onaudioprocess = null; audioNode.disconnect(); audioNode = null; }
    if (analyser) { analyser.disconnect(); analyser = null; }
  }

  // --- keys: the page's key events as virtual-key codes ---
  const namedKeys = { Escape: 0x1B, " ": 0x20, Enter: 0x0D, Backspace: 0x08, Tab: 0x09, ArrowLeft: 0x25,
    ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28, PageUp: 0x21, PageDown: 0x22, Home: 0x24, End: 0x23 };
  function virtualKey(event) {
    if (event.key in namedKeys) return namedKeys[event.key];
    if (event.key.length === 1) {
      const code = event.key.toUpperCase().charCodeAt(0);
      if ((code >= 0x41 && code <= 0x5A) || (code >= 0x30 && code <= 0x39)) return code;
    }
    return 0;
  }
  function onKey(event) {
    if (state.phase !== "running") return;
    const key = virtualKey(event);
    if (!key) return;
    event.preventDefault();
    if (!(event.type === "keydown" && event.repeat))
      Module._lumivane_web_key(key, event.type === "keydown" ? 1 : 0);
  }
  addEventListener("keydown", onKey);
  addEventListener("keyup", onKey);

  // --- the program ---
  function draw(at, width, height) {
    if (canvas.width !== width || canvas.height !== height) { canvas.width = width; canvas.height = height; }
    let pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, at, width * height * 4);
    // A page with threads has shared memory, which ImageData does not take: draw from a copy.
    if (typeof SharedArrayBuffer !== "undefined" && pixels.buffer instanceof SharedArrayBuffer) pixels = pixels.slice();
    context2d.putImageData(new ImageData(pixels, width, height), 0, 0);
    state.presented += 1;
    if (state.firstFrameMs === null) state.firstFrameMs = performance.now();
  }

  function ended(code, steps) {
    state.exitCode = code;
    state.steps = steps;
    state.phase = "ended";
    canvas.style.cursor = "";
    if (code !== 0) say("The show could not start (see above); mend it and reload the page.");
    else if (virtualSteps === null) say("The show has ended (Escape or q). Reload the page to see it again.");
  }

  window.Module = {
    lumivane: {
      capture: query.get("capture") === "1",
      draw: draw,
      cursor: function (visible) { canvas.style.cursor = visible ? "" : "none"; },
      audioOpen: audioOpen,
      audioClose: audioClose,
      frame: function (index, sha256) { state.frames[index] = sha256; },
      sound: function (bytes, sha256) { state.sound = { bytes: bytes, sha256: sha256 }; },
      ended: ended,
    },
    // Byte streams rather than the terminal device: the program's output is then not a terminal,
    // so it writes whole lines (no progress line redrawn in place), as into a file.
    stdout: lineWriter(),
    stderr: lineWriter(),
    canvas: canvas,
    onRuntimeInitialized: function () { runtimeReady(); },
  };

  let filesReady = false, runtimeIsReady = false;
  function runtimeReady() { runtimeIsReady = true; maybeReady(); }

  function start() {
    if (state.phase !== "ready") return;
    state.phase = "running";
    state.startedMs = performance.now();
    startLayer.hidden = true;
    const args = [];
    if (virtualSteps !== null) args.push("--headless", "--steps", virtualSteps);
    else makeAudioContext(44100);  // made inside the click or key, so that the browser lets it play
    if (query.get("stream") === "1") args.push("--stream-music");
    // The show runs in its folder, as a show started from its own folder on a machine.
    Module.FS.chdir(showFolder);
    Module.callMain(args);
  }

  function maybeReady() {
    if (!filesReady || !runtimeIsReady) return;
    state.phase = "ready";
    state.loadedMs = performance.now();
    loading.hidden = true;
    if (virtualSteps !== null) { start(); return; }
    startLayer.hidden = false;
    const go = function (event) { event.preventDefault(); start(); };
    startLayer.addEventListener("click", go, { once: true });
    addEventListener("keydown", go, { once: true });
  }

  // --- the show's files: listed in show.json, fetched with a progress bar into the page's files ---
  async function fetchInto(name, received) {
    const response = await fetch(encodeURIComponent(name));
    if (!response.ok) throw new Error("HTTP " + response.status + (response.statusText ? " " + response.statusText : ""));
    const reader = response.body.getReader();
    const parts = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      length += value.length;
      received(value.length);
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const part of parts) { bytes.set(part, at); at += part.length; }
    return bytes;
  }

  async function fetchShow() {
    let list;
    try {
      const response = await fetch("show.json");
      if (!response.ok) throw new Error("HTTP " + response.status);
      list = await response.json();
    } catch (error) {
      say("lumivane: cannot fetch the show's list of files show.json (" + error.message +
          "); serve the folder that lumivane --export-web wrote");
      loading.hidden = true;
      state.phase = "ended";
      return;
    }
    const files = (list.files || []).filter(f => typeof f.name === "string" && /^[^/\\]+$/.test(f.name));
    const total = files.reduce((sum, f) => sum + (f.size > 0 ? f.size : 0), 0) || 1;
    let done = 0;
    const received = n => { done += n; progress.value = Math.min(done / total, 1); };
    const fetched = await Promise.all(files.map(f => fetchInto(f.name, received).then(
      bytes => ({ name: f.name, bytes: bytes }),
      error => ({ name: f.name, error: error }))));
    await new Promise(resolve => { if (runtimeIsReady) resolve(); else Module.onRuntimeInitialized = () => {
      runtimeIsReady = true; resolve(); }; });
    Module.FS.mkdir(showFolder);
    for (const file of fetched) {
      // A file that cannot be fetched is left out, so the show says of it what it says of a missing file.
      if (file.error) say("lumivane: cannot fetch " + file.name + " (" + file.error.message + ")");
      else Module.FS.writeFile(showFolder + "/" + file.name, file.bytes);
    }
    filesReady = true;
    maybeReady();
  }

  fetchShow();
  const script = document.createElement("script");
  const program = state.threads ? "lumivane-threads.js" : "lumivane.js";
  script.src = program;
  script.onerror = () => say("lumivane: cannot load " + program + "; build it with cmake --preset web && cmake --build --preset web");
  document.body.appendChild(script);
})();
