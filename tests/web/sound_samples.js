"use strict";
// What the sound tests share: the simulator's speaker output, and the tones in a run of
// samples.
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { simulator } = require("./browser.js");

const kRate = 48000;
const kTimerHz = 1193182;  // the PC timer's input clock; a playback tick is 2048 counts

// The simulator's speaker output over the first `ticks` ticks, as 16-bit samples.
function simulatorSound(start, ticks) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "lh-wav-"));
  try {
    const wav = path.join(dir, "sound.wav");
    execFileSync(simulator, ["--start", start, "--ticks", String(ticks), "--wav", wav]);
    const bytes = fs.readFileSync(wav);
    const data = bytes.indexOf("data", 12);  // the chunk after the format chunk
    const length = bytes.readUInt32LE(data + 4);
    return new Int16Array(bytes.buffer.slice(bytes.byteOffset + data + 8,
                                             bytes.byteOffset + data + 8 + length));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// From the first sounding sample on: the lengths of the first tones (runs of a
// square wave, with its pitch from the samples between rising zero crossings).
function firstTones(samples, count) {
  const tones = [];
  let i = samples.findIndex((s) => s !== 0);
  while (tones.length < count && i < samples.length) {
    const start = i;
    const rises = [];
    let quiet = 0;  // samples since the last large one: a gap after the tone
    for (; i < samples.length && quiet < 200; ++i) {
      quiet = Math.abs(samples[i]) > 2000 ? 0 : quiet + 1;
      if (samples[i - 1] < 0 && samples[i] >= 0) rises.push(i);
    }
    const end = i - quiet;
    const periods = (rises[rises.length - 1] - rises[0]) / (rises.length - 1);
    tones.push({ start, samples: end - start, hz: kRate / periods });
    while (i < samples.length && Math.abs(samples[i]) <= 2000) ++i;
  }
  return tones;
}

// Every whole tone in the samples, as { start, end }: a loud run begun after quiet
// and followed by quiet (one still sounding at either edge is left out).
function wholeTones(samples) {
  const tones = [];
  let quiet = 0;
  let start = null;
  for (let i = 0; i < samples.length; ++i) {
    const loud = Math.abs(samples[i]) > 2000;
    if (loud && quiet >= 200) start = i;
    if (!loud && quiet === 199 && start !== null) {
      tones.push({ start, end: i - 199 });
      start = null;
    }
    quiet = loud ? 0 : quiet + 1;
  }
  return tones;
}

module.exports = { kRate, kTimerHz, simulatorSound, firstTones, wholeTones };
