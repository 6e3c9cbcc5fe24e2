"use strict";
// The PC speaker in the browser: at every idle point the game hands over what sounds
// from the start of its tick on, by the game's own sample count; an AudioWorklet plays
// it from a ring buffer (a ScriptProcessorNode where the browser has no worklets, as on
// a page served insecurely) a short delay behind the game clock, a later span
// replacing what an earlier one said about the same samples. The browser lets sound
// start only after a user gesture, so the speaker starts on the first key press or
// click; of what the game rendered before then, only its latest span is kept. In
// silence (most of a flight) the output rests, suspended, and costs nothing: from a
// tick after the last tone, its filter's fading tail counting as silence; the next
// sound wakes it, and its first span goes out as soon as the output runs, with the
// game clock read again then, so that the note keeps its place behind the clock. It
// rests only where the output has shown that it runs again well within its delay:
// every resume after a suspension is timed (a pause's end, a new game's start, a
// wake, and a rest tried in silence by an output that started quickly, in a long
// silence unless it started within its delay), and until one was quick, or once a
// note waited for a slow one or one took seconds, the output runs on through silence
// as before (some browsers take seconds to resume, which would cut a note).

// The ring of samples between the game and the audio output, held by the game's sample
// numbers. Written out as source text into the worklet too, so it names nothing
// outside itself. It follows the game clock by the speaker's following rule, the
// window's (src/backends/live/speaker_rule.inc), in samples: a set delay behind the
// clock at the output's own pace, stepping back onto the clock only in silence and
// never over a tone, a tone it went past in silence heard from its start, and a late
// output waited for rather than the sound's start skipped.
function speakerRing() {
  const kLoud = 0.01;  // louder than this is a tone, not silence or a filter's fading tail
  const loudSample = (sample) => Math.abs(sample) > kLoud * 32768;  // of the game's, 16-bit
  return class SampleRing {
    // delay: frames the output stays behind the game clock. quietStep: how far out of
    // step the output may fall before it steps back onto the game clock in silence;
    // hardStep: how far behind it may fall (waiting for a late output) before it steps
    // anywhere. catchUp: how far back a tone the output went past in silence is still
    // heard from its start. keptGap: what stepping on leaves of a silence before a tone.
    constructor({ size, delay, quietStep, hardStep, catchUp, keptGap = 0 }) {
      this.buffer = new Float32Array(size);
      Object.assign(this, { size, delay, quietStep, hardStep, catchUp, keptGap });
      this.clear();
    }
    clear() {
      this.playing = false;  // following the game's samples, not waiting for them
      this.next = 0;         // the game's sample the output plays next
      this.end = 0;          // past the last sample known
      this.quietSince = 0;   // the output has been silent from this sample on
    }
    loud(n) {
      return n < this.end && Math.abs(this.buffer[n % this.size]) > kLoud;
    }
    // Whether any of these samples (signed 16-bit) is a tone's.
    static sounds(samples) {
      return samples.some(loudSample);
    }
    // Samples (signed 16-bit) for the game's samples from `at` on; `now`, the sample the
    // game clock stands at, or null to keep the output's own pace (the test clock).
    write(at, samples, now) {
      const target = now === null ? null : Math.round(now - this.delay);
      // Whether sample n is loud once this span is in.
      const loudAfter = (n) => (n >= at && n < at + samples.length
                                ? loudSample(samples[n - at]) : this.loud(n));
      if (!this.playing) {
        // A start: from the first of these samples, should the output come later than
        // its delay allows, so that the sound's start is heard; up to the longest lag.
        this.next = Math.max(0, target === null ? at
                                                : Math.max(target - this.hardStep, Math.min(target, at)));
        this.quietSince = this.next;
        this.playing = true;
      } else if (target !== null) {
        const behind = target - this.next;
        if (Math.abs(behind) > this.hardStep) {
          this.next = Math.max(0, target);
          this.quietSince = this.next;
        } else if (Math.abs(behind) > this.quietStep && this.quietSince < this.next &&
                   !loudAfter(this.next)) {
          // Out of step in silence: onto the clock as far as silence allows. Behind, the
          // silence before the next tone is cut short, down to a gap still heard as one;
          // ahead, the silence after the last tone is drawn out.
          let n = this.next;
          let to = this.next;
          if (behind > 0) {
            const beyond = target + Math.round(this.keptGap);
            while (n < beyond && !loudAfter(n)) ++n;
            to = n === beyond ? target : Math.min(target, n - Math.round(this.keptGap));
            if (to > this.next) this.next = to;
          } else {
            while (n > target && !loudAfter(n - 1)) --n;
            to = Math.max(target, n);
            if (to < this.next) this.next = to;
          }
          this.quietSince = Math.min(this.quietSince, this.next);
        }
      }
      // A tone after silence that the output has already gone past (the game played it
      // just as its tick began) is heard from its start, a little late, not cut short.
      // One begun further back than catchUp plays on from where the output is.
      for (let n = Math.max(at, this.quietSince); n < this.next && n < at + samples.length; ++n) {
        if (loudSample(samples[n - at])) {
          if (n >= this.next - this.catchUp) this.next = n;
          break;
        }
      }
      const last = Math.min(at + samples.length, this.next + this.size);
      for (let n = Math.max(at, this.next); n < last; ++n) {
        this.buffer[n % this.size] = samples[n - at] / 32768;
      }
      this.end = Math.max(this.next, last);
    }
    // Fills `out`, with silence past the samples there are. Following the game clock,
    // the output runs on through silence and waits for the next span to step back
    // on; on its own pace it waits where the samples end.
    read(out, following) {
      for (let i = 0; i < out.length; ++i) {
        const n = this.next + i;
        out[i] = n < this.end ? this.buffer[n % this.size] : 0;
        if (Math.abs(out[i]) > kLoud) this.quietSince = n + 1;
      }
      this.next = following ? this.next + out.length : Math.min(this.next + out.length, this.end);
      if (following && this.next >= this.end) this.playing = false;
    }
  };
}

// The worklet's processor, also as source text: it plays the ring and, while a test
// asks, sends back a copy of every block it outputs.
function speakerProcessor(SampleRing, settings) {
  class SpeakerProcessor extends AudioWorkletProcessor {
    constructor() {
      super();
      this.ring = new SampleRing(settings);
      this.following = false;  // the game sends where its clock stands
      this.tap = false;
      this.port.onmessage = ({ data }) => {
        if (data.samples) {
          this.following = data.now !== null;
          this.ring.write(data.at, data.samples, data.now);
        }
        if (data.clear) this.ring.clear();
        if ("tap" in data) this.tap = data.tap;
      };
    }
    process(inputs, outputs) {
      const out = outputs[0][0];
      this.ring.read(out, this.following);
      if (this.tap) this.port.postMessage({ tapped: out.slice() });
      return true;
    }
  }
  registerProcessor("lunar-hopper-speaker", SpeakerProcessor);
}

class Speaker {
  static ringFrames = 65536;  // over a second: more than the longest lag and what lies ahead
  static SampleRing = speakerRing();
  // Silence this long, and the ring's delay, let the output rest: the game's spans are
  // made once a tick, so this is a whole tick of spans with no tone in them after the
  // first, the last tone played out meanwhile. The gaps within a flight's sounds are
  // shorter; the silences between them last seconds, and a running output costs in
  // about a tenth of a second what a rest and a wake cost. A rest within a tune is
  // harmless, the wake being quick.
  static restAfterMs = 50;
  // A rest tried to time the output's resume, while none has said whether it may rest,
  // comes as any rest does where the output started within the ring's delay; where it
  // took longer it waits for a longer silence than a tune's gaps between its notes (the
  // title tune's longest is about a quarter of a second), since some browsers start in
  // a second but take seconds to resume, which would stop the tune for as long. A
  // flight's silences last seconds, and even a slow resume is over before the next
  // sound.
  static trialAfterMs = 500;
  // An output that started within this may well resume quickly too: it tries a rest in
  // silence. Some browsers that resume slowly take seconds to start as well; others
  // start within a second (hence the longer silence for the trial).
  static quickStartMs = 500;

  constructor(rate, onStarted, onFailed) {
    this.rate = rate;           // Hz of the game's samples
    this.onStarted = onStarted; // the sound runs: the page drops its hint
    this.onFailed = onFailed;   // the sound cannot start: the page says why
    this.context = null;
    this.send = null;           // hands a span of samples to the output
    this.pending = null;        // what goes out once the output runs
    this.tapped = [];           // blocks the output played, while tapping
    this.tapping = false;
    this.held = false;          // paused: the output stays suspended
    this.resting = false;       // suspended in a long silence, until the next sound
    this.quietSince = null;     // when the game last said all it has is silence
    this.suspended = false;     // suspended by the speaker itself (held or resting)
    this.suspendedAt = null;    // when that suspension took effect, and the output's clock
    this.startMs = null;        // how long the output took to start
    this.triesResting = false;  // started quickly: tries a rest in each silence, until
                                // a resume has said whether it may rest
    this.triedInSilence = false;  // this silence has had its trial
    this.lastResumeMs = null;   // how long the last timed resume took
    this.quickResume = null;    // may rest (true), never (false), not known yet (null)
    this.quickResumeMs = 0;     // what counts as quick: set with the ring's delay
  }

  // The output plays, or rests in silence ready to play.
  get running() {
    return this.send !== null && (this.resting || this.context.state === "running");
  }

  // Within a user gesture: creates and resumes the audio output. Later calls only
  // resume it (a browser may suspend it).
  start() {
    if (this.context === false) return;  // it could not start
    if (this.context) {
      if (this.context.state === "suspended" && !this.held && !this.resting) this.resume();
      return;
    }
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) {
      this.context = false;  // tried once: says so once
      if (this.onFailed) this.onFailed("this browser has no Web Audio");
      return;
    }
    try {
      this.context = new AudioContextClass({ sampleRate: this.rate, latencyHint: "interactive" });
    } catch (error) {
      this.context = false;
      if (this.onFailed) this.onFailed(String(error.message || error));
      return;
    }
    // Resumed within the gesture itself: a page opened from a file may not resume later.
    const called = performance.now();
    const resumed = this.context.resume();
    const ready = this.context.audioWorklet ? this.startWorklet() : this.startProcessor();
    Promise.all([resumed, ready])
      .then(() => {
        this.startMs = performance.now() - called;
        this.triesResting = this.startMs <= Speaker.quickStartMs;
        if (this.onStarted) this.onStarted();
      })
      .catch((error) => {
        console.error("no sound:", error);
        if (this.onFailed) this.onFailed(String(error.message || error));
      });
  }

  // The ring's settings for an output that renders `blockFrames` at a time: it stays
  // behind the game clock by one block, the output's own buffer (the blocks it renders
  // together) and the margin, so that the samples of a note the game plays as its tick
  // begins are there before the output reaches them; the rest of the following rule
  // (speakerRule, built into this file from the window's) in frames.
  ringSettings(blockFrames) {
    const rate = this.context.sampleRate;
    const settings = Speaker.ringSettingsAt(rate, blockFrames, this.context.baseLatency || 0);
    // A wake within the delay leaves the note's first sample its place behind the clock.
    this.quickResumeMs = 1000 * settings.delay / rate;
    return settings;
  }

  static ringSettingsAt(rate, blockFrames, baseLatency) {
    const tickFrames = rate * 2048 / 1193182;  // a playback tick of the PC timer
    const delay = blockFrames +
                  Math.round((baseLatency + speakerRule.queue_margin_us / 1e6) * rate);
    return { size: Speaker.ringFrames, delay,
             // The game's clock reading reaches the output up to a block late: no
             // step for less than a block.
             quietStep: Math.max(speakerRule.quiet_step_ticks * tickFrames, blockFrames),
             hardStep: Math.round(speakerRule.longest_lag_ticks * tickFrames),
             catchUp: Math.round(speakerRule.longest_catch_up_ticks * tickFrames),
             keptGap: Math.round(speakerRule.kept_gap_ticks * tickFrames) };
  }

  async startWorklet() {
    // The processor's source as a data: URL, which a page opened from a file may load
    // too (a blob: URL there has an opaque origin, which worklets refuse).
    const settings = JSON.stringify(this.ringSettings(128));  // the worklet's render quantum
    const source = `(${speakerProcessor})((${speakerRing})(), ${settings});`;
    await this.context.audioWorklet.addModule(
        "data:text/javascript;charset=utf-8," + encodeURIComponent(source));
    const node = new AudioWorkletNode(this.context, "lunar-hopper-speaker",
                                      { numberOfInputs: 0, outputChannelCount: [1] });
    node.port.onmessage = ({ data }) => { if (data.tapped) this.tapped.push(data.tapped); };
    node.connect(this.context.destination);
    this.port = node.port;
    this.send = (at, samples, now) =>
      node.port.postMessage({ at, samples, now }, [samples.buffer]);
  }

  async startProcessor() {
    const kBlockFrames = 1024;
    const ring = new Speaker.SampleRing(this.ringSettings(kBlockFrames));
    let following = false;
    const node = this.context.createScriptProcessor(kBlockFrames, 0, 1);
    node.onaudioprocess = (event) => {
      const out = event.outputBuffer.getChannelData(0);
      ring.read(out, following);
      if (this.tapping) this.tapped.push(out.slice());
    };
    node.connect(this.context.destination);
    this.port = { postMessage: (data) => { if (data.clear) ring.clear(); } };
    this.send = (at, samples, now) => {
      following = now !== null;
      ring.write(at, samples, now);
    };
  }

  // What sounds from the game's sample `at` on (a view the caller reuses: copied here),
  // and the sample the game clock stands at (null on the test clock). No samples: the
  // output already holds silence for everything it was handed, and nothing changes. On
  // the browser's clock a span with no tone in it, only the filter's fading tail, is
  // silence too: it goes to a running output, and a resting one stays at rest. (The
  // test clock waits for its output, which plays every sample.)
  play(at, samples, now) {
    const quiet = samples.length === 0 ||
                  (now !== null && !Speaker.SampleRing.sounds(samples));
    if (samples.length === 0 || (quiet && this.resting)) {
      this.pending = null;
      this.restInSilence();
      return;
    }
    if (!quiet) {
      this.quietSince = null;
      this.triedInSilence = false;
    }
    const span = this.resampled(at, samples, now);
    if (this.resting) this.wake();
    if (this.send === null || this.context.state !== "running") {
      // The latest span is kept: on the browser's clock it holds all the output will
      // want once it runs, a delay behind the clock. On the test clock, which waits
      // for its output, the spans that come while the output starts again (a wake, a
      // trial rest) join up instead, so that none of a note is lost.
      const joins = span.now === null && this.send !== null && !this.held &&
                    this.pending !== null;
      this.pending = joins ? Speaker.joined(this.pending, span) : span;
      return;
    }
    this.sendPending();
    this.send(span.at, span.samples, span.now);
    if (quiet) this.restInSilence();
  }

  // An earlier span and a later one as one, the later one's samples replacing the
  // earlier's from its first on; the later one alone should they not meet, or should
  // the two be more than the ring holds.
  static joined(earlier, later) {
    const kept = later.at - earlier.at;
    if (kept < 0 || kept > earlier.samples.length ||
        kept + later.samples.length > Speaker.ringFrames) {
      return later;
    }
    const samples = new Int16Array(kept + later.samples.length);
    samples.set(earlier.samples.subarray(0, kept));
    samples.set(later.samples, kept);
    return { ...later, at: earlier.at, samples };
  }

  // The span kept while the output was not running, the game clock's reading moved on
  // by the time it waited.
  sendPending() {
    if (!this.pending || this.held || this.send === null || this.context.state !== "running") return;
    const { at, samples, now, madeAt } = this.pending;
    this.pending = null;
    const waited = (performance.now() - madeAt) * this.context.sampleRate / 1000;
    this.send(at, samples, now === null ? null : now + waited);
  }

  // Once all the game has handed over for restAfterMs, and for the ring's delay, is
  // silence, the output has played out the last tone: it is suspended until the next
  // sound, what it still holds (silence) dropped, so that the next sound starts it
  // afresh, from the sound's first sample.
  restInSilence() {
    if (this.resting || this.held || this.send === null || this.context.state !== "running") {
      return;
    }
    if (this.quickResume === false || (this.quickResume === null && !this.triesResting)) return;
    const now = performance.now();
    if (this.quietSince === null) this.quietSince = now;
    const quietMs = now - this.quietSince;
    if (quietMs < Math.max(Speaker.restAfterMs, this.quickResumeMs)) return;
    if (this.quickResume === null) {
      const startedQuickly = this.startMs !== null && this.startMs <= this.quickResumeMs;
      if ((startedQuickly || quietMs >= Speaker.trialAfterMs) && !this.triedInSilence) {
        this.triedInSilence = true;
        this.tryResting().catch(() => {});
      }
      return;
    }
    this.resting = true;
    this.port.postMessage({ clear: true });
    this.suspend();
  }

  // A sound after a rest: the output runs again, and what came meanwhile goes out at once.
  wake() {
    this.resting = false;
    this.quietSince = null;
    this.resume(true).then(() => this.sendPending(), () => {});
  }

  // A rest tried in silence, while no resume has said whether the output may rest
  // (the first game's, before any pause): suspended and resumed at once, its resume
  // timed as every other. A note that comes meanwhile goes out as the output runs
  // again, in its place where the resume is quick.
  async tryResting() {
    if (this.held || this.resting || this.quickResume !== null) return;
    await this.suspend();
    // Paused meanwhile, or already running again: that resume was timed instead.
    if (this.held || !this.suspended) return;
    await this.resume();
    this.sendPending();
  }

  // Stops the sound at once: a pause is silent. Held, the output stops asking for
  // samples too, so that a paused or ended game costs no time at all.
  silence() {
    this.pending = null;
    if (this.port) this.port.postMessage({ clear: true });
  }
  hold(held) {
    this.held = held;
    this.resting = false;
    this.quietSince = null;
    if (!this.context) return;
    if (held) {
      this.suspend();
    } else {
      this.resume();
    }
  }

  suspend() {
    this.suspended = true;
    this.suspendedAt = null;
    const suspending = this.context.suspend();
    suspending.then(() => {
      this.suspendedAt = { ms: performance.now(), audioTime: this.context.currentTime };
    }, () => {});
    return suspending;
  }

  // Resumes the output; after a suspension of the speaker's own that had taken effect,
  // timed until the output runs again, which decides whether it may rest in silence.
  // (A resume called before the suspension took effect proves nothing: a browser may
  // then simply go on.) The time is the browser's own: from the call to the moment the
  // output's clock moved on again, as it stands when the page hears of it, so that the
  // page's own work meanwhile (a game starting) does not count. That clock may run
  // ahead of real time by the output's own buffer, which counts against the resume.
  // `waited`: a note waits for this resume (a wake).
  resume(waited = false) {
    const suspension = this.suspended ? this.suspendedAt : null;
    this.suspended = false;
    const called = performance.now();
    return this.context.resume().then(() => {
      if (suspension === null) return;
      const now = performance.now();
      const ran = 1000 * (this.context.currentTime - suspension.audioTime);
      const resumed = now - ran + 1000 * (this.context.baseLatency || 0);
      // Never more than the page saw, which its own work may have made longer.
      this.lastResumeMs = Math.min(now, resumed) - called;
      this.quickResume = Speaker.judged(this.quickResume, this.lastResumeMs, waited,
                                        this.quickResumeMs);
    });
  }

  // Whether the output may rest, after a resume that took `ms`: yes where it ran again
  // within the ring's delay (`quickMs`); never again where a note waited for it longer
  // (a wake, `waited`), or where it took seconds, as the slowest browsers do; as before
  // otherwise, since a resume no note waited for (a pause's end, a game's start, a
  // trial) may be slowed by the page's own work or a busy machine at that moment.
  static judged(quick, ms, waited, quickMs) {
    if (quick === false) return false;
    if (ms <= quickMs) return true;
    if (waited || ms > Speaker.quickStartMs) return false;
    return quick;
  }

  // For tests: keep a copy of everything the output plays from now on (until off).
  tap(on) {
    this.tapping = on;
    if (on) this.tapped = [];
    if (this.port) this.port.postMessage({ tap: on });
  }

  // The span at the output's rate, should the browser have refused the game's: the
  // nearest of the game's samples for each of the output's.
  resampled(at, samples, now) {
    const outputRate = this.context ? this.context.sampleRate : this.rate;
    if (outputRate === this.rate) {
      return { at, samples: Int16Array.from(samples), now, madeAt: performance.now() };
    }
    const ratio = outputRate / this.rate;
    const madeAt = performance.now();
    const first = Math.ceil(at * ratio);
    const out = new Int16Array(Math.max(0, Math.ceil((at + samples.length) * ratio) - first));
    for (let m = 0; m < out.length; ++m) {
      out[m] = samples[Math.min(samples.length - 1, Math.floor((first + m) / ratio) - at)];
    }
    return { at: first, samples: out, now: now === null ? null : now * ratio, madeAt };
  }
}
