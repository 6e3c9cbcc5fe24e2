"use strict";
// The speaker's ring (web/speaker.js) on its own, in node: the game's samples held by
// their number, a later span replacing an earlier one, the output a set delay behind
// the game clock, stepping back onto it only in silence, and a tone it went past in
// silence heard from its start; and the speaker's own rules for spans that come while
// its output starts again and for when it may rest.
const { describe, test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const repository = path.join(__dirname, "..", "..");
const source = fs.readFileSync(path.join(repository, "web", "speaker.js"), "utf8");
// The following rule as the site's build writes it into speaker.js: from the window's.
const speakerRule = Object.fromEntries(
    [...fs.readFileSync(path.join(repository, "src", "backends", "live", "speaker_rule.inc"), "utf8")
        .matchAll(/^LH_SPEAKER_RULE\(([a-z_]+), ([0-9]+)\)/gm)].map((m) => [m[1], Number(m[2])]));
const { SampleRing, Speaker } =
    vm.runInNewContext(`${source}; ({ SampleRing: speakerRing(), Speaker })`, { speakerRule });

const kBlock = 128;
const settings = { size: 4096, delay: 300, quietStep: 300, hardStep: 2000, catchUp: 1000 };
const tone = (n, value = 16000) => new Int16Array(n).fill(value);
const ramp = (first, n) => Int16Array.from({ length: n }, (_, i) => first + i);

// The output's next `blocks` blocks as 16-bit samples.
function play(ring, blocks, following) {
  const heard = [];
  for (let b = 0; b < blocks; ++b) {
    const out = new Float32Array(kBlock);
    ring.read(out, following);
    heard.push(...Array.from(out, (x) => Math.round(x * 32768)));
  }
  return heard;
}

describe("the speaker's ring", () => {
  test("on its own pace: a later span replaces the samples it covers, and the output " +
       "waits where the samples end", () => {
    const ring = new SampleRing(settings);
    ring.write(0, ramp(1, 300), null);
    ring.write(200, ramp(5001, 100), null);  // the same samples, said again otherwise
    const heard = play(ring, 3, false);
    assert.deepEqual(heard.slice(0, 300), [...ramp(1, 200), ...ramp(5001, 100)]);
    assert.ok(heard.slice(300).every((s) => s === 0), "silence past the samples");
    ring.write(300, ramp(9001, kBlock), null);
    assert.deepEqual(play(ring, 1, false), [...ramp(9001, kBlock)], "no sample skipped");
  });

  test("following the game clock: a delay behind it, running on through a stall, and " +
       "back on it at the next span; a start the output comes late to is heard whole", () => {
    const ring = new SampleRing(settings);
    ring.write(1200, ramp(1, 1000), 1400);  // the clock at 1400: the output at 1100
    assert.deepEqual(play(ring, 1, true).slice(100), [...ramp(1, kBlock - 100)]);
    play(ring, 10, true);  // past the samples: silence, and the output waits for a span
    assert.equal(ring.playing, false);
    ring.write(5000, ramp(1, 1000), 5400);  // the output at 5100 would miss the start
    assert.deepEqual(play(ring, 1, true), [...ramp(1, kBlock)]);
  });

  test("out of step, the output steps back onto the game clock only in silence", () => {
    const ring = new SampleRing(settings);
    ring.write(0, tone(4000), 300);
    play(ring, 2, true);  // at 256, in the tone
    ring.write(0, tone(4000), 900);  // the clock says 600: 344 ahead, but a tone sounds
    assert.equal(ring.next, 256);
    ring.write(0, new Int16Array(4000), 900);  // the same samples gone silent
    play(ring, 1, true);
    ring.write(0, new Int16Array(4000), 1000);
    assert.equal(ring.next, 700, "stepped in silence");
    ring.write(0, tone(6000), 3500);  // beyond the hard limit: at once, tone or not
    assert.equal(ring.next, 3200);
  });

  test("a tone the output went past in silence is heard from its start, if it began " +
       "no further back than the catch-up", () => {
    const lateTone = Int16Array.from({ length: 2000 }, (_, i) => (i >= 400 ? 16000 : 0));
    for (const [catchUp, next] of [[1000, 400], [100, 512]]) {
      const ring = new SampleRing({ ...settings, catchUp });
      ring.write(0, new Int16Array(2000), 300);
      play(ring, 4, true);  // at 512, silent all along
      ring.write(0, lateTone, 812);  // the tone from 400 on, told only now
      assert.equal(ring.next, next, `catch-up ${catchUp}`);
      assert.ok(play(ring, 1, true).every((s) => s === 16000), "the tone plays on");
    }
  });

  // The cases the window's renderer is tested on (tests/data/speaker_cases.txt), with
  // the page's own settings: the output asks for 128-frame blocks, and at every PC
  // timer tick the game hands over two ticks of the tune from the tick's start.
  test("every tone is heard whole however the output asks, as in the window", () => {
    const cases = fs.readFileSync(path.join(repository, "tests", "data", "speaker_cases.txt"), "utf8")
        .split("\n").filter((line) => line && !line.startsWith("#")).map((line) => {
          const [name, ...numbers] = line.split("|");
          const [firstAskMs, prefill, stallAtMs, stallMs, jitterMs, pace] = numbers.map(Number);
          return { name, firstAskMs, prefill, stallAtMs, stallMs, jitterMs, pace };
        });
    assert.ok(cases.length >= 5);
    const rate = 48000;
    const tickStart = (tick) => Math.floor(tick * 2048 * rate / 1193182);  // a playback tick's
    const clockTick = (n) => tickStart(n * 32);
    const voice = (tick) => (tick < 262 ? 1193180 / 2711 : tick >= 299 && tick < 561 ? 1193180 / 5423 : 0);
    const sampleOf = (n) => {
      let tick = Math.floor(n * 1193182 / (2048 * rate));
      while (tickStart(tick + 1) <= n) ++tick;
      const hz = voice(tick);
      return hz === 0 ? 0 : ((n * hz / rate) % 1 < 0.5 ? 16000 : -16000);
    };
    const settings = Speaker.ringSettingsAt(rate, kBlock, 0);
    for (const device of cases) {
      const ring = new SampleRing(settings);
      let random = 7;
      const late = () => {  // the same unevenness on every run
        random = (random * 1103515245 + 12345) % 2147483648;
        return random / 2147483648 * device.jitterMs / 1000;
      };
      const heard = [];
      let written = -1;  // the last clock tick whose span the game handed over
      let due = settings.delay / rate + device.firstAskMs / 1000;
      let stalled = false;
      for (let ask = 0; heard.length < 1.6 * rate; ++ask) {
        if (device.stallMs > 0 && !stalled && due >= device.stallAtMs / 1000) {
          due += device.stallMs / 1000;
          stalled = true;
        }
        const at = ask < device.prefill - 1 ? settings.delay / rate + device.firstAskMs / 1000
                                            : due + late();
        if (ask >= device.prefill - 1) due += device.pace * kBlock / rate;
        // The game's spans up to this moment, each with the clock where it stood.
        while (clockTick(written + 1) <= at * rate) {
          ++written;
          const first = clockTick(written);
          const samples = Int16Array.from({ length: clockTick(written + 2) - first },
                                          (_, i) => sampleOf(first + i));
          ring.write(first, samples, first);
        }
        const out = new Float32Array(kBlock);
        ring.read(out, true);
        heard.push(...out);
      }
      // The tones: runs of loud samples that 8 quiet ones do not interrupt.
      const runs = [];
      let quiet = 9;
      heard.forEach((x, i) => {
        if (Math.abs(x) < 0.1) { ++quiet; return; }
        if (quiet > 8) runs.push([i, i]); else runs[runs.length - 1][1] = i;
        quiet = 0;
      });
      assert.equal(runs.length, 2, `${device.name}: two tones`);
      for (const [first, last] of runs) {
        assert.ok(Math.abs(last - first + 1 - tickStart(262)) <= 3,
                  `${device.name}: a tone of ${last - first + 1} samples, not ${tickStart(262)}`);
      }
      const gap = runs[1][0] - runs[0][1];
      assert.ok(gap >= tickStart(5), `${device.name}: a gap of ${gap} samples`);
      if (device.firstAskMs === 0 && device.stallMs === 0 && device.pace === 1) {
        assert.ok(Math.abs(gap - (tickStart(299) - tickStart(262))) <= rate / 1000 * (1 + device.jitterMs / 2),
                  `${device.name}: the gap is ${gap} samples`);
      }
    }
  });
});

describe("the speaker's rest", () => {
  test("a resume's time decides whether the output may rest in silence", () => {
    const quickMs = 17;
    // [before, resume ms, a note waited for it, after]
    const cases = [
      [null, 3, false, true],     // a quick trial or pause's end lets it rest
      [null, 3, true, true],
      [true, 3, true, true],
      [null, 30, false, null],    // a game's start on a busy machine says nothing
      [true, 30, false, true],
      [true, 30, true, false],    // a note waited for a slow wake: never again
      [null, 30, true, false],
      [null, 1600, false, false], // a browser that takes seconds
      [true, 1600, false, false],
      [false, 3, false, false],   // once slow, always
    ];
    for (const [before, ms, waited, after] of cases) {
      assert.equal(Speaker.judged(before, ms, waited, quickMs), after,
                   `${before} after a resume of ${ms} ms${waited ? " a note waited for" : ""}`);
    }
  });

  const kTickMs = 1000 * 65536 / 1193182;
  // A flight's sound as the page hands it over, a span of two ticks' samples at each
  // tick: the speaker on a stand-in audio output and a clock the test moves.
  // quickResume: whether a resume has said the output may rest (null: none yet, and
  // the output started quickly enough to try a rest, in startMs).
  async function flightSound(spanAt, { quickResume = true, startMs = 300 } = {}) {
    let nowMs = 0;
    const { Speaker: ClockedSpeaker } = vm.runInNewContext(`${source}; ({ Speaker })`,
        { speakerRule, performance: { now: () => nowMs } });
    const speaker = new ClockedSpeaker(48000);
    const output = { state: "running", sampleRate: 48000, currentTime: 0, baseLatency: 0,
                     suspends: 0, resumes: 0 };
    output.suspend = () => { output.state = "suspended"; ++output.suspends; return Promise.resolve(); };
    output.resume = () => { output.state = "running"; ++output.resumes; return Promise.resolve(); };
    const sent = [];
    const cleared = [];
    Object.assign(speaker, {
      context: output, quickResume, triesResting: true, quickResumeMs: 17, startMs,
      send: (at, samples, now) => sent.push({ at, loud: samples.some((v) => Math.abs(v) > 327) }),
      port: { postMessage: (message) => { if (message.clear) cleared.push(nowMs); } },
    });
    const kTickSamples = 2637;
    const states = [];
    for (let tick = 0; tick < spanAt.length; ++tick) {
      nowMs = tick * kTickMs;
      const samples = spanAt[tick](2 * kTickSamples);
      speaker.play(tick * kTickSamples, samples, samples.length === 0 ? null : tick * kTickSamples + 50);
      await new Promise((resolve) => setImmediate(resolve));  // the output's promises
      states.push(speaker.resting ? "rest" : output.state === "running" ? "run" : "wait");
    }
    return { states, sent, cleared, output, speaker };
  }
  const loud = (n) => tone(n, 16000);
  const tail = (n) => Int16Array.from({ length: n }, (_, i) => Math.round(300 * Math.exp(-i / 200)));
  const none = () => new Int16Array(0);

  test("the output rests a tick after its last tone, the filter's fading tail counting " +
       "as silence, and the next tone wakes it", async () => {
    const { states, sent, cleared, output } =
        await flightSound([loud, loud, tail, tail, tail, none, none, loud, loud]);
    assert.deepEqual(states, ["run", "run", "run", "rest", "rest", "rest", "rest", "run", "run"]);
    assert.equal(output.suspends, 1);
    assert.equal(output.resumes, 1);
    assert.equal(cleared.length, 1, "what the ring held at the rest is dropped");
    // Nothing handed over while resting; the waking tone goes out as the output runs.
    assert.deepEqual(sent.map(({ loud: l }) => l), [true, true, false, false, true, true]);
    assert.equal(sent[4].at, 7 * 2637);
  });

  test("a rest to time the output's resume is tried in a silence longer than a tune's " +
       "gaps between its notes, or in any where the output started within its delay",
       async () => {
    const gap = [none, none, none, none];  // about a fifth of a second, as the title tune's
    const tuneSound = [loud, loud, ...gap, loud, loud, ...gap, loud];
    const tune = await flightSound(tuneSound, { quickResume: null });
    assert.equal(tune.output.suspends, 0, "the tune plays on through its gaps");
    assert.ok(tune.states.every((state) => state === "run"), tune.states.join());
    assert.equal(tune.speaker.quickResume, null);
    const quickStart = await flightSound(tuneSound, { quickResume: null, startMs: 8 });
    assert.equal(quickStart.speaker.quickResume, true, "tried in the tune's first gap");
    assert.ok(quickStart.output.suspends >= 1);
    // A flight's silence: the trial's quick resume lets the output rest from then on.
    const flight = await flightSound([loud, loud, ...Array(14).fill(none), loud],
                                     { quickResume: null });
    assert.equal(flight.speaker.quickResume, true);
    const firstRest = flight.states.indexOf("rest");
    assert.ok(firstRest * kTickMs >= 2 * kTickMs + Speaker.trialAfterMs,
              flight.states.join());
    assert.equal(flight.states[flight.states.length - 1], "run", "the next tone wakes it");
  });

  test("a span with a single sample louder than the tail keeps the output running", async () => {
    const faint = (n) => Int16Array.from({ length: n }, (_, i) => (i === n - 1 ? 400 : 0));
    const { states } = await flightSound([loud, faint, faint, faint, tail, tail]);
    assert.deepEqual(states, ["run", "run", "run", "run", "run", "rest"]);
  });

  test("spans that come while the output starts again join, a later one replacing the " +
       "earlier from its first sample on", () => {
    const span = (at, samples) => ({ at, samples: Int16Array.from(samples), now: at, madeAt: at });
    const joined = Speaker.joined(span(100, [1, 2, 3, 4]), span(102, [7, 8, 9]));
    assert.equal(joined.at, 100);
    assert.deepEqual(Array.from(joined.samples), [1, 2, 7, 8, 9]);
    assert.equal(joined.now, 102, "the later span's clock reading");
    // Not meeting, or earlier than the first: the later span alone.
    for (const later of [span(110, [5]), span(99, [5])]) {
      assert.equal(Speaker.joined(span(100, [1, 2, 3, 4]), later), later);
    }
    // Never more than the ring holds.
    const long = span(0, new Int16Array(Speaker.ringFrames));
    const next = span(Speaker.ringFrames, [1]);
    assert.equal(Speaker.joined(long, next), next);
  });
});
