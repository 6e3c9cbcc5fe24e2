"use strict";
// The PC speaker in the browser: the game hands over the samples of each clock tick
// as it leaves it; an AudioWorklet plays them from a ring buffer (a ScriptProcessorNode
// where the browser has no worklets, as on a page served insecurely). The browser lets
// sound start only after a user gesture, so the speaker starts on the first key press
// or click; what the game rendered before then is dropped.

// The ring of samples between the game and the audio output. Written out as source
// text into the worklet too, so it names nothing outside itself.
function speakerRing() {
  return class SampleRing {
    // lead: frames of silence put before the first samples after the ring ran dry, so
    // that a tick's samples arriving a little late do not cut the sound. limit: the
    // most it holds; beyond, the oldest samples go, so that the sound never falls
    // further behind the game.
    constructor(lead, limit) {
      this.buffer = new Float32Array(limit + lead + 8192);
      this.lead = lead;
      this.limit = limit;
      this.start = 0;
      this.size = 0;
      this.playing = false;
    }
    clear() {
      this.size = 0;
      this.playing = false;
    }
    push(value) {
      this.buffer[(this.start + this.size) % this.buffer.length] = value;
      ++this.size;
    }
    // Samples as signed 16-bit integers.
    write(samples) {
      if (!this.playing && this.size === 0) {
        for (let i = 0; i < this.lead; ++i) this.push(0);
      }
      this.playing = true;
      for (let i = 0; i < samples.length; ++i) {
        if (this.size === this.buffer.length) break;
        this.push(samples[i] / 32768);
      }
      if (this.size > this.limit) {
        const dropped = this.size - this.limit;
        this.start = (this.start + dropped) % this.buffer.length;
        this.size -= dropped;
      }
    }
    // Fills `out`, with silence past the samples there are.
    read(out) {
      const n = Math.min(out.length, this.size);
      for (let i = 0; i < n; ++i) out[i] = this.buffer[(this.start + i) % this.buffer.length];
      out.fill(0, n);
      this.start = (this.start + n) % this.buffer.length;
      this.size -= n;
      if (this.size === 0) this.playing = false;
    }
  };
}

// The worklet's processor, also as source text: it plays the ring and, while a test
// asks, sends back a copy of every block it outputs.
function speakerProcessor(SampleRing, lead, limit) {
  class SpeakerProcessor extends AudioWorkletProcessor {
    constructor() {
      super();
      this.ring = new SampleRing(lead, limit);
      this.tap = false;
      this.port.onmessage = ({ data }) => {
        if (data.samples) this.ring.write(data.samples);
        if (data.clear) this.ring.clear();
        if ("tap" in data) this.tap = data.tap;
      };
    }
    process(inputs, outputs) {
      const out = outputs[0][0];
      this.ring.read(out);
      if (this.tap) this.port.postMessage({ tapped: out.slice() });
      return true;
    }
  }
  registerProcessor("lunar-hopper-speaker", SpeakerProcessor);
}

class Speaker {
  static leadFrames = 1024;     // about 21 ms at 48 kHz: room for a late tick
  static limitSeconds = 0.2;    // the most the sound may lag the game

  constructor(rate, onStarted) {
    this.rate = rate;           // Hz of the game's samples
    this.onStarted = onStarted; // the sound runs: the page drops its hint
    this.context = null;
    this.send = null;           // hands one tick's samples to the output
    this.tapped = [];           // blocks the output played, while tapping
    this.tapping = false;
    this.held = false;          // paused: the output stays suspended
  }

  get running() {
    return this.send !== null && this.context.state === "running";
  }

  // Within a user gesture: creates and resumes the audio output. Later calls only
  // resume it (a browser may suspend it).
  start() {
    if (this.context) {
      if (this.context.state === "suspended" && !this.held) this.context.resume();
      return;
    }
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return;
    this.context = new AudioContextClass({ sampleRate: this.rate, latencyHint: "interactive" });
    const limit = Math.round(Speaker.limitSeconds * this.context.sampleRate);
    // Resumed within the gesture itself: a page opened from a file may not resume later.
    const resumed = this.context.resume();
    const ready = this.context.audioWorklet ? this.startWorklet(limit) : this.startProcessor(limit);
    Promise.all([resumed, ready])
      .then(() => { if (this.onStarted) this.onStarted(); })
      .catch((error) => console.error("no sound:", error));
  }

  async startWorklet(limit) {
    // The processor's source as a data: URL, which a page opened from a file may load
    // too (a blob: URL there has an opaque origin, which worklets refuse).
    const source = `(${speakerProcessor})((${speakerRing})(), ${Speaker.leadFrames}, ${limit});`;
    await this.context.audioWorklet.addModule(
        "data:text/javascript;charset=utf-8," + encodeURIComponent(source));
    const node = new AudioWorkletNode(this.context, "lunar-hopper-speaker",
                                      { numberOfInputs: 0, outputChannelCount: [1] });
    node.port.onmessage = ({ data }) => { if (data.tapped) this.tapped.push(data.tapped); };
    node.connect(this.context.destination);
    this.port = node.port;
    this.send = (samples) => node.port.postMessage({ samples }, [samples.buffer]);
  }

  async startProcessor(limit) {
    const SampleRing = speakerRing();
    const ring = new SampleRing(Speaker.leadFrames, limit);
    const node = this.context.createScriptProcessor(1024, 0, 1);
    node.onaudioprocess = (event) => {
      const out = event.outputBuffer.getChannelData(0);
      ring.read(out);
      if (this.tapping) this.tapped.push(out.slice());
    };
    node.connect(this.context.destination);
    this.port = { postMessage: (data) => { if (data.clear) ring.clear(); } };
    this.send = (samples) => ring.write(samples);
  }

  // One tick's samples (a view the caller reuses: copied here).
  play(samples) {
    if (!this.running) return;
    this.send(this.resampled(samples));
  }

  // Stops the sound at once: a pause is silent. Held, the output stops asking for
  // samples too, so that a paused or ended game costs no time at all.
  silence() {
    if (this.port) this.port.postMessage({ clear: true });
  }
  hold(held) {
    this.held = held;
    if (!this.context) return;
    if (held) {
      this.context.suspend();
    } else {
      this.context.resume();
    }
  }

  // For tests: keep a copy of everything the output plays from now on (until off).
  tap(on) {
    this.tapping = on;
    if (on) this.tapped = [];
    if (this.port) this.port.postMessage({ tap: on });
  }

  // The samples at the output's rate, should the browser have refused the game's.
  resampled(samples) {
    const outputRate = this.context.sampleRate;
    if (outputRate === this.rate) return Int16Array.from(samples);
    const step = this.rate / outputRate;
    const out = [];
    let position = this.phase || 0;
    for (; position < samples.length; position += step) out.push(samples[Math.floor(position)]);
    this.phase = position - samples.length;
    return Int16Array.from(out);
  }
}
