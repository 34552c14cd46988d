// The page opened from disk in headless Chromium (Debian's, through
// puppeteer-core; nothing is downloaded): window.cwcalcRun against the
// console program on every case of the portability list, then the inputs
// driven as a person would, with the keyboard, at a desktop's and a phone's
// width, with a screenshot of each.
// Usage: node browser.js CWCALC_HTML NATIVE_CWCALC SCREENSHOT_DIR
// The browser is $CHROMIUM, or chromium on the PATH.
"use strict";
const fs = require("fs");
const path = require("path");
const { portabilityCases, nativeRun, differences, launchChromium } = require("./cases.js");

const [pagePath, native, screenshots] = process.argv.slice(2);
const failures = [];
const check = (condition, what) => {
  if (!condition) failures.push(what);
  console.log((condition ? "ok    " : "FAIL  ") + what);
};

async function openPage(browser, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const requests = [];
  page.on("request", (request) => {
    if (!request.url().startsWith("file:") && !request.url().startsWith("blob:") &&
        !request.url().startsWith("data:")) {
      requests.push(request.url());
    }
  });
  await page.goto("file://" + path.resolve(pagePath));
  await page.waitForSelector("body[data-ready]", { timeout: 20000 });
  return { page, requests };
}

// Waits until the page shows results for the inputs just given.
async function settled(page, selector, pattern) {
  await page.waitForFunction((s, p) => new RegExp(p).test(document.querySelector(s).textContent),
    { timeout: 10000 }, selector, pattern.source);
}

const text = (page, selector) => page.$eval(selector, (e) => e.textContent);

// Focuses the element by pressing Tab, as a keyboard user reaches it.
async function tabTo(page, id) {
  for (let i = 0; i < 30; ++i) {
    await page.keyboard.press("Tab");
    if (await page.evaluate(() => document.activeElement && document.activeElement.id) === id) return;
  }
  throw new Error("Tab never reached #" + id);
}

async function typeInto(page, id, value) {
  await tabTo(page, id);
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyA");
  await page.keyboard.up("Control");
  await page.keyboard.type(value);
}

// Chooses an option of a select with the arrow keys.
async function chooseWithKeys(page, id, value) {
  await tabTo(page, id);
  const options = await page.$eval("#" + id, (s) => [...s.options].map((o) => o.value));
  const current = await page.$eval("#" + id, (s) => s.selectedIndex);
  const target = options.indexOf(value);
  const key = target > current ? "ArrowDown" : "ArrowUp";
  for (let i = 0; i < Math.abs(target - current); ++i) await page.keyboard.press(key);
  check(await page.$eval("#" + id, (s) => s.value) === value, "#" + id + " set to " + value + " with the keyboard");
}

async function drive(browser, name, viewport) {
  const { page, requests } = await openPage(browser, viewport);
  // The page's own start: the default 90 mm can on channel 6.
  await settled(page, "#probe-to-back", /51\.38 mm/);
  check((await text(page, "#verdict")).startsWith("Verdict: single mode"), name + ": 90 mm, channel 6 is single mode");

  await typeInto(page, "diameter", "76.2");
  await chooseWithKeys(page, "band", "5");
  await page.waitForFunction(() => document.querySelector("#channel").options.length === 33);
  await chooseWithKeys(page, "channel", "36");
  await settled(page, "#probe-to-back", /16\.16 mm/);
  check((await text(page, "#verdict")).startsWith("Verdict: multimode"), name + ": 76.2 mm on 5 GHz channel 36 is multimode");
  check(await page.$eval("#verdict", (e) => e.className) === "verdict multimode", name + ": the multimode verdict has its colour");
  check((await text(page, "#probe-length")) === "14.47 mm", name + ": probe length 14.47 mm");
  check((await text(page, "#positions tbody")).includes("177"), name + ": positions list the whole 5 GHz plan");

  await typeInto(page, "diameter", "38");
  await settled(page, "#verdict", /^Verdict: single mode/);
  check((await text(page, "#window")) === "33.92 to 44.30 mm", name + ": single-mode range for 5180 MHz");

  // A phone's decimal keyboard gives a comma: the page reads it as the point.
  await typeInto(page, "diameter", "76,2");
  await settled(page, "#probe-to-back", /16\.16 mm/);
  check(true, name + ": 76,2 is read as 76.2");

  // Near the cutoff the verdict is a warning, not the green of a good can.
  await typeInto(page, "diameter", "34.5");
  await settled(page, "#verdict", /near the TE11 cutoff/);
  check(await page.$eval("#verdict", (e) => e.className) === "verdict near", name + ": a can near cutoff is shown as a warning");

  // A refusal stands next to its field, in words, without "cwcalc: ".
  await typeInto(page, "diameter", "abc");
  await settled(page, "#diameter-message", /DIAMETER must be/);
  check((await text(page, "#diameter-message")).startsWith("abc: DIAMETER must be the can's inner diameter"),
    name + ": a bad diameter is refused next to its field");

  await typeInto(page, "diameter", "38");
  await typeInto(page, "dish", "600");
  await settled(page, "#dish-result", /% efficient/);
  check((await text(page, "#gain")).endsWith(" dBi"), name + ": the gain is shown");
  check(await page.$("#pattern #e-plane") !== null && await page.$("#pattern #h-plane") !== null,
    name + ": the polar plot shows both planes");
  await typeInto(page, "dish", "");

  await typeInto(page, "diameter", "40");
  await settled(page, "#message", /^$/);
  // The classic report text and the drawing follow the inputs.
  check((await text(page, "#report")).includes("Waveguide diameter: 40.000000 mm (1.574803 in)"), name + ": report text for 40 mm");
  check(await page.$eval("#drawing", (s) => s.querySelectorAll("line").length) >= 3, name + ": the can is drawn");

  // Nothing wider than the window, nothing fetched from anywhere.
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  check(overflow <= 0, name + ": no sideways scrolling (" + overflow + " px too wide)");
  check(requests.length === 0, name + ": nothing fetched from the network " + JSON.stringify(requests));

  // The template opens in a new window.
  const opened = new Promise((resolve) => browser.once("targetcreated", resolve));
  await tabTo(page, "template");
  await page.keyboard.press("Enter");
  const target = await Promise.race([opened, new Promise((r) => setTimeout(() => r(null), 10000))]);
  check(target !== null && target.url().startsWith("blob:"), name + ": the drilling template opens");

  await page.screenshot({ path: path.join(screenshots, "page-" + name + ".png"), fullPage: true });
  await page.close();
}

// The installable site (site/ beside the page), served from 127.0.0.1: one
// visit installs the service worker, Chromium finds no installability
// error, and with the network gone the page reloads and computes.
async function installableOffline(browser) {
  const http = require("http");
  const site = path.join(path.dirname(path.resolve(pagePath)), "site");
  const types = { ".html": "text/html", ".js": "text/javascript", ".png": "image/png",
    ".webmanifest": "application/manifest+json" };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname).replace(/^\/$/, "/index.html");
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const url = "http://127.0.0.1:" + server.address().port + "/";
  const page = await browser.newPage();
  try {
    await page.goto(url);
    await page.waitForSelector("body[data-ready]", { timeout: 20000 });
    check(await page.$('link[rel="manifest"]') !== null, "site: the manifest is linked");
    // ready gives the worker as it starts activating; wait until it has.
    const active = await page.waitForFunction(async () => {
      const registration = await navigator.serviceWorker.ready;
      return registration.active !== null && registration.active.state === "activated";
    }, { timeout: 15000 }).then(() => true, () => false);
    check(active, "site: the service worker is active");
    const session = await page.target().createCDPSession();
    const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
    check(installabilityErrors.length === 0, "site: Chromium finds it installable " + JSON.stringify(installabilityErrors));
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForSelector("body[data-ready]", { timeout: 20000 });
    await settled(page, "#report", /51\.379327/);
    check((await text(page, "#report")).includes("(probe to back) (mm): 51.379327"), "site: offline, 90 mm on channel 6 shows 51.379327");
  } finally {
    await page.close();
    server.close();
  }
}

async function main() {
  fs.mkdirSync(screenshots, { recursive: true });
  const browser = await launchChromium();
  try {
    const { page } = await openPage(browser, { width: 1280, height: 900 });
    const cases = portabilityCases(native);
    const results = await page.evaluate(async (all) => {
      const out = [];
      for (const args of all) out.push(await window.cwcalcRun(args));
      return out;
    }, cases);
    const problems = [];
    cases.forEach((args, i) => problems.push(...differences(args, nativeRun(native, args), results[i])));
    console.log(problems.slice(0, 10).join("\n"));
    check(problems.length === 0, "cwcalcRun prints what the console prints on all " + cases.length + " cases");
    await page.close();

    await drive(browser, "desktop", { width: 1280, height: 900 });
    await drive(browser, "phone", { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    await installableOffline(browser);
  } finally {
    await browser.close();
  }
  if (failures.length > 0) {
    console.log("FAIL: " + failures.length + " check(s)");
    process.exit(1);
  }
  console.log("browser: the page works at both widths; screenshots in " + screenshots);
}

main().catch((error) => { console.error(error); process.exit(1); });
