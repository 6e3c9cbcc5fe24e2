"use strict";
// What the browser tests and benchmarks share: Debian's Chromium, or Firefox ESR with
// LH_BROWSER=firefox, under puppeteer-core (no browser download; Firefox through
// WebDriver BiDi), set up for a closed network, and a plain static server for the built
// site on a loopback port.
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { after, before } = require("node:test");
const puppeteer = require("puppeteer-core");

const repository = path.resolve(__dirname, "..", "..");
const siteDir = process.env.LH_WEB_SITE || path.join(repository, "build", "web", "site");
const simulator = process.env.LH_SIMULATOR ||
    path.join(repository, "build", "default", "src", "lunar-hopper-sim");

// Which browser the tests drive: chromium (the default) or firefox.
const browserName = process.env.LH_BROWSER || "chromium";
const isFirefox = browserName === "firefox";

// The system's browser: LH_CHROMIUM or LH_FIREFOX, or the first of its names on the PATH.
function browserPath() {
  const given = isFirefox ? process.env.LH_FIREFOX : process.env.LH_CHROMIUM;
  if (given) return given;
  const names = isFirefox ? ["firefox-esr", "firefox"]
                          : ["chromium", "chromium-browser", "chromium-headless-shell"];
  for (const name of names) {
    for (const dir of (process.env.PATH || "").split(path.delimiter)) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error(`no ${browserName} on the PATH (set ${isFirefox ? "LH_FIREFOX" : "LH_CHROMIUM"})`);
}

// Firefox's settings for a test run: nothing fetched from the network, no first-run
// pages, sound allowed to start, full screen without its animation.
const firefoxPrefs = {
  "app.update.enabled": false,
  "browser.shell.checkDefaultBrowser": false,
  "datareporting.policy.dataSubmissionEnabled": false,
  "network.captive-portal-service.enabled": false,
  "media.autoplay.default": 0,
  "full-screen-api.transition-duration.enter": "0 0",
  "full-screen-api.transition-duration.leave": "0 0",
  "full-screen-api.warning.timeout": 0,
};

// A headless browser with a fresh profile that reaches for nothing on the network.
// `prefs` are Firefox's settings on top of the tests' own.
async function launchBrowser(extraArgs = [], prefs = {}) {
  if (isFirefox) {
    return puppeteer.launch({ browser: "firefox", executablePath: browserPath(), headless: true,
                              extraPrefsFirefox: { ...firefoxPrefs, ...prefs } });
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "lh-chromium-"));
  const args = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-dev-shm-usage",  // a container's small /dev/shm would crash its tabs
    `--user-data-dir=${profile}`, ...extraArgs,
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");  // Chromium refuses root otherwise
  const browser = await puppeteer.launch({ executablePath: browserPath(), headless: true, args });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  };
  return browser;
}

const contentTypes = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8", ".wasm": "application/wasm", ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

// Serves the site's files as they stand, nothing else, on 127.0.0.1.
function serveSite(dir = siteDir) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const file = path.join(dir, name === "/" ? "index.html" : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": contentTypes[path.extname(file)] ||
                                              "application/octet-stream" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`,
                close: () => { server.close(); server.closeAllConnections(); } });
    });
  });
}

// For the tests of one file (or suite): a static server for the site and one browser,
// started before the first test and closed after the last. Returns { site, browser },
// filled in once the tests run.
function useBrowserAndSite() {
  const shared = {};
  before(async () => {
    shared.site = await serveSite();
    shared.browser = await launchBrowser();
  });
  after(async () => {
    await shared.browser.close();
    shared.site.close();
  });
  return shared;
}

// The native simulator's run from the same start time and keys: its screen as text
// as the clock leaves each tick asked for ({ tick: text }), and the game's moments
// from its trace ({ event: first tick }).
function simulatorRun({ start, keys, ticks }) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "lh-sim-"));
  try {
    const trace = path.join(dir, "trace.jsonl");
    const args = ["--start", start, "--keys", keys.join(","),
                  "--ticks", String(Math.max(...ticks)), "--trace", trace];
    for (const tick of ticks) args.push("--screen", `${tick}:${path.join(dir, `${tick}.txt`)}`);
    execFileSync(simulator, args);
    const screens = Object.fromEntries(ticks.map((tick) =>
      [tick, fs.readFileSync(path.join(dir, `${tick}.txt`), "utf8")]));
    const moments = {};
    for (const line of fs.readFileSync(trace, "utf8").split("\n").filter(Boolean)) {
      const record = JSON.parse(line);
      if (!(record.event in moments)) moments[record.event] = record.tick;
    }
    return { screens, moments };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

module.exports = { browserName, isFirefox, launchBrowser, serveSite, useBrowserAndSite, simulatorRun, siteDir, simulator, repository };
