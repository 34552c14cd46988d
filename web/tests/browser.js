// The page opened from disk in headless Chromium (Debian's, through
// puppeteer-core; nothing is downloaded): window.cwcalcRun against the
// console program on every case of the portability list, then the inputs
// driven as a person would, with the keyboard, at a desktop's (1280 x 800)
// and a phone's (390 x 844) size, with a screenshot of each.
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

// Waits until the page shows results for the inputs just given: no longer
// busy with them, and showing what was expected.
async function settled(page, selector, pattern) {
  await page.waitForFunction((s, p) => document.getElementById("main").getAttribute("aria-busy") === "false" &&
    new RegExp(p).test(document.querySelector(s).textContent), { timeout: 10000 }, selector, pattern.source);
}

const text = (page, selector) => page.$eval(selector, (e) => e.textContent);

// Focuses the element by pressing Tab, as a keyboard user reaches it.
async function tabTo(page, id) {
  for (let i = 0; i < 60; ++i) {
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
  // An empty value is the old one deleted, as a person clears a field.
  if (value === "") await page.keyboard.press("Backspace");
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

// Whether the verdict and both drilling figures are on the screen as it
// stands (not scrolled out, not hidden).
async function answerInView(page) {
  return page.evaluate(() => ["headline", "probe-to-back", "probe-length"].every((id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return r.height > 0 && r.top >= 0 && r.bottom <= window.innerHeight;
  }));
}

// Whether the focused field, as the browser scrolled to it, shows below the
// answer that stays at the top of the window rather than under it.
async function fieldClearOfAnswer(page, id) {
  const seen = await page.evaluate(async (id) => {
    // The frame after the focus moved, when any scrolling it asks is done.
    for (let i = 0; i < 2; ++i) await new Promise((resolve) => requestAnimationFrame(resolve));
    const field = document.getElementById(id).getBoundingClientRect();
    const answer = document.getElementById("summary").getBoundingClientRect();
    return { focused: document.activeElement.id === id, top: field.top, bottom: field.bottom,
      answer: answer.bottom, height: window.innerHeight };
  }, id);
  const clear = seen.focused && seen.top >= seen.answer && seen.bottom <= seen.height;
  if (!clear) console.log("  #" + id + " as shown: " + JSON.stringify(seen));
  return clear;
}

// The refusals of bad input, each in the page's words beside its own field:
// [field typed into, text, the message's element, its words].
const REFUSALS = [
  ["diameter", "9o", "diameter-message", /^Type the inner diameter as a plain number, such as 90 or 76\.2\.$/],
  ["diameter", "0.5", "diameter-message", /^The diameter must be from 1 mm to 10 m\.$/],
  ["diameter", "90\ud800", "diameter-message", /^Type the inner diameter as a plain number/],
  ["tolerance", "200", "tolerance-message", /^The tolerance must be more than 0 and less than the diameter\.$/],
  ["tolerance", "0,5mm", "tolerance-message", /^Type the tolerance as a plain number/],
  ["length", "0", "length-message", /^The can's length must be from 1 mm to 100 m\.$/],
  ["flare-mouth", "80", "flare-message", /^The flare's mouth must be wider than the can's inner diameter \(90\.00 mm\) and at most 100 m\.$/],
  ["flare-mouth", "1e2", "flare-message", /^Type the flare's mouth as a plain number, such as 180\.$/],
];

// The page's words back in the program's: the minus sign, Ω and ° as the
// console writes them.
const consoleWords = (words) => words.replace(/\u2212/g, "-").replace(/ Ω/g, " ohm").replace(/°/g, " deg");
const flat = (text) => text.replace(/\s*\n\s*/g, " ");

// The probe the console recommends for the arguments with the search the
// page makes: its figures as shown and which probe it is; null where the
// report recommends none.
function recommendedOf(args) {
  const m = flat(nativeRun(native, ["--check", "--match", ...args]).stdout).match(
    /Drill the hole ([0-9.]+) mm from the inner face of the back; cut the probe to ([0-9.]+) mm \(inner wall to tip\)\. This is (.*?)\. /);
  return m === null ? null : { toBack: m[1] + " mm", length: m[2] + " mm", why: "This is " + m[3] + "." };
}

// Whether the page shows, large, the probe the console recommends.
async function showsRecommended(page, args) {
  const wanted = recommendedOf(args);
  const seen = { toBack: await text(page, "#probe-to-back"), length: await text(page, "#probe-length"),
    why: consoleWords(await text(page, "#recommended-why")) };
  return { same: wanted !== null && JSON.stringify(seen) === JSON.stringify(wanted), seen, wanted };
}

// The match's grade a VSWR at 50 ohm gives: good where at most a tenth of
// the power comes back (VSWR 1.925, S11 -10 dB), fair to a quarter (VSWR
// 3.01, S11 -6 dB), poor beyond; in a can that is not single mode (the
// verdict's colour a warning) never better than fair.
function gradeOf(json) {
  const vswr = json.probe.vswr;
  const grade = vswr <= 1.925 ? "good" : vswr <= 3.01 ? "fair" : "poor";
  const single = json.mode === "single" && !json.near_cutoff && !json.near_tm01_cutoff;
  return grade === "good" && !single ? "fair" : grade;
}

// Cans whose match the page grades: [inner diameter, can length]: good,
// fair, poor (a multimode can), and a can too short; 100 mm is multimode
// with an S11 of -12 dB, so its badge is no better than its verdict's.
const MATCHES = [["90", ""], ["83", "150"], ["250", ""], ["100", ""], ["90", "150"]];

// Waits until the page shows the can of this diameter (and length, "" for
// none): its drawing's label.
async function settledCan(page, diameter, length) {
  const across = Number(diameter).toFixed(1).replace(".", "\\.") + " mm across";
  await settled(page, "#drawing", new RegExp((length === "" ? "can at least [0-9.]+ mm long, ?" :
    "can " + Number(length).toFixed(1).replace(".", "\\.") + " mm long \\(at least [0-9.]+ mm\\), ?") + across));
}

// The solved can on the page, each figure as the console gives it for the
// same design: the badge, the gain and the model's measured error, the
// probe that matches, the S11 file, the solved beam, and the
// open-end model where the can is past the solver.
async function solvedCan(browser, page, name, native, screenshots) {
  const json = (args) => JSON.parse(nativeRun(native, ["--json", ...args]).stdout);
  const report = (args) => flat(nativeRun(native, ["--check", "--match", ...args]).stdout);
  const grades = new Set();
  for (const [diameter, length] of MATCHES) {
    await typeInto(page, "length", length);
    check(await fieldClearOfAnswer(page, "length"), name + ": the length field, reached with Tab, stands clear of the answer");
    await typeInto(page, "diameter", diameter);
    const args = [...(length === "" ? [] : ["--length=" + length]), "--band=2.4", diameter, "6"];
    await settledCan(page, diameter, length);
    const expected = json(args);
    const grade = gradeOf(expected);
    grades.add(grade);
    const seen = await page.evaluate(() => ({
      badge: document.getElementById("match-badge").textContent,
      className: document.getElementById("match-badge").className,
      shown: !document.getElementById("match-badge").hidden,
      gain: document.getElementById("gain").textContent,
      match: document.getElementById("match").textContent,
      model: document.getElementById("model").textContent,
      peak: document.getElementById("peak").offsetParent === null ? null : document.getElementById("peak").textContent,
      frontToBack: document.getElementById("front-to-back").textContent,
      words: ["summary", "answer", "more-inputs"].map((id) => document.getElementById(id).innerText).join(" ") +
        [...document.querySelectorAll("#result > dl, #result > p")].map((e) => e.innerText).join(" "),
    }));
    const said = report(args);
    check(seen.shown && seen.className === "badge " + grade && seen.badge.startsWith("Match " + grade + " · S11 ") &&
      said.includes("S11 " + consoleWords(seen.badge.replace(/^.* · S11 /, "")) + " at 50 ohm") &&
      (expected.mode === "single" || seen.className !== "badge good"),
      name + ": " + diameter + " mm" + (length ? ", " + length + " mm long" : "") + " at VSWR " +
      expected.probe.vswr.toFixed(2) + " is badged " + grade + ": " + seen.badge);
    check(seen.gain.startsWith(expected.radiation.directivity_dbi.toFixed(1) + " dBi") &&
      seen.gain.includes("realized " + expected.radiation.realized_gain_dbi.toFixed(1) + " dBi") &&
      said.includes("gain " + consoleWords(seen.gain)),
      name + ": the gain and realized gain as the console gives them: " + seen.gain);
    // A beam whose peak is off the axis says where, as the console does.
    const squint = Math.abs(expected.radiation.max_direction_deg) >= 1;
    check(squint ? seen.peak !== null && seen.peak.startsWith(expected.radiation.max_directivity_dbi.toFixed(1) + " dBi") &&
      said.includes("the peak " + consoleWords(seen.peak)) : seen.peak === null,
      name + ": the beam's peak " + (squint ? "off the axis is shown: " + seen.peak : "on the axis is not repeated"));
    check(!/--|\bohm\b|\bdeg\b|(^|[ (])-[0-9]/.test(seen.words),
      name + ": the page speaks in its own words and signs, with no option names, ohm or deg");
    check(/^(over )?[0-9]+ dB$/.test(seen.frontToBack) && said.includes("; front to back " + seen.frontToBack + "."),
      name + ": the front-to-back ratio as the console gives it: " + seen.frontToBack);
    const row = seen.match.match(/^impedance (.*), S11 (.*), VSWR (.*)$/);
    check(row !== null && said.includes("impedance " + consoleWords(row[1]) + ", S11 " + consoleWords(row[2]) +
      " at 50 ohm (VSWR " + row[3] + ")") && row[3].endsWith(expected.probe.vswr.toFixed(1)),
      name + ": the probe's impedance, S11 and VSWR as the console gives them: " + seen.match);
    const matchName = await text(page, "#match-name");
    check(said.includes(" " + matchName.replace(/ at 50 Ω$/, ", ")) && matchName.endsWith(" at 50 Ω"),
      name + ": the probe whose impedance is shown is named as the console names it: " + matchName);
    // The model named, and its measured error as the console states it.
    const error = seen.model.replace(/^.*? (Against )/, "$1").replace(/\.$/, "");
    check(seen.model.startsWith("Gain, beam and match from a moment-method solution") &&
      error.startsWith("Against full-wave") && said.includes(consoleWords(error)),
      name + ": the model and its measured error are named: " + seen.model);
    // The probe that matches 50 ohm, as the console finds it.
    await settled(page, "#matched", /^drill at /);
    const matched = await text(page, "#matched");
    const wanted = said.match(/For 50 ohm: (.*?)\./);
    check(wanted !== null && consoleWords(matched) === wanted[1], name + ": the probe for 50 Ω: " + matched);
    check(await answerInView(page), name + ": the answer stays in the first screen with the match shown");
    if (length !== "" && diameter === "90") {
      // The can drawn as long as given, short of the length it needs.
      const drawn = await page.evaluate(() => ({
        can: document.getElementById("can").getBoundingClientRect().right,
        needed: document.getElementById("min-length").getBoundingClientRect().left,
        label: [...document.querySelectorAll("#drawing .can-label")].map((t) => t.textContent).join(" "),
        inside: [...document.querySelectorAll("#drawing text")].every((t) =>
          t.getBoundingClientRect().right <= document.getElementById("drawing").getBoundingClientRect().right),
      }));
      check(drawn.can < drawn.needed && drawn.inside && drawn.label === "can 150.0 mm long (at least 197.8 mm), 90.0 mm across",
        name + ": a short can is drawn short of the length it needs: " + JSON.stringify(drawn));
      // Solved, it is said by what it gives against the minimum one, in the
      // report's words.
      const note = await text(page, "#length-note");
      check(note.startsWith("Can length 150.00 mm: shorter than the 197.84 mm") &&
        /solved at 150\.00 mm: gain .* \(at 197\.84 mm: gain /.test(note) && said.includes(consoleWords(note)),
        name + ": a can shorter than the minimum is said to be: " + note);
    }
  }
  check(grades.size === 3, name + ": the cans show every grade of match: " + [...grades].join(", "));
  // The 3-inch can on channel 1: JSON gives no S11, VSWR or realized gain,
  // and the page no grade (below).
  const inch3 = JSON.parse(nativeRun(native, ["--json", "76.2", "1"]).stdout);
  check(inch3.probe.s11_db === null && inch3.probe.vswr === null && inch3.radiation.realized_gain_dbi === null,
    name + ": where the match is not predicted JSON has no S11, VSWR or realized gain");
  // Near the TE11 cutoff the match is not predicted, and no grade is given.
  await typeInto(page, "diameter", "76.2");
  await settledCan(page, "76.2", "150");
  await settled(page, "#match", /^The match is not predicted/);
  const near = await page.evaluate(() => ({
    badge: document.getElementById("match-badge").textContent,
    className: document.getElementById("match-badge").className,
    shown: !document.getElementById("match-badge").hidden,
    match: document.getElementById("match").textContent,
    gain: document.getElementById("gain").textContent,
  }));
  check(near.shown && near.className === "badge unknown" && near.badge === "Match not predicted" &&
    near.match.startsWith("The match is not predicted this near the TE11 cutoff") && !/S11 \u2212?[0-9]/.test(near.badge) &&
    !near.gain.includes("realized"),
    name + ": near the TE11 cutoff the match is not graded: " + JSON.stringify(near));
  // Going back up with Shift+Tab to a field the answer covers brings it out
  // from under the answer.
  await page.evaluate(() => {
    const answer = document.getElementById("summary").getBoundingClientRect();
    const length = document.getElementById("length").getBoundingClientRect();
    // The answer stuck at the top, the field's top 30 px under its bottom edge.
    window.scrollTo(0, window.scrollY + length.top - (answer.bottom - answer.top) + 30);
    document.getElementById("tolerance").focus({ preventScroll: true });
  });
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
  check(await fieldClearOfAnswer(page, "length"), name + ": a field reached with Shift+Tab comes out from under the answer");
  await typeInto(page, "length", "");
  await typeInto(page, "diameter", "90");
  await settledCan(page, "90", "");

  // The polar plot is the program's drawing of the solved beam.
  const plotted = await page.$eval("#pattern #e-plane", (e) => e.getAttribute("d"));
  const drawn = nativeRun(native, ["--pattern=-", "--band=2.4", "90", "6"]).stdout.match(/id="e-plane"[^>]* d="([^"]*)"/);
  check(drawn !== null && plotted === drawn[1] && (await text(page, "#pattern-caption")).includes("moment method"),
    name + ": the plot draws the beam the moment method solves");

  // The S11 file, named for the can and the channel, as the console writes it.
  const downloads = fs.mkdtempSync(path.join(screenshots, "s1p-"));
  const session = await page.target().createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  check((await text(page, "#s1p-download")) === "Download cwcalc-90mm-ch6.s1p", name + ": the S11 file is offered by name");
  await tabTo(page, "s1p-download");
  await page.keyboard.press("Enter");
  const saved = path.join(downloads, "cwcalc-90mm-ch6.s1p");
  for (let i = 0; i < 100 && !fs.existsSync(saved); ++i) await new Promise((r) => setTimeout(r, 100));
  const s1p = nativeRun(native, ["--s1p=-", "--band=2.4", "90", "6"]).stdout;
  check(fs.existsSync(saved) && fs.readFileSync(saved, "utf8") === s1p && s1p.includes("# MHz S DB R 50"),
    name + ": the S11 file downloads as cwcalc-90mm-ch6.s1p, as the console writes it");

  // Past the solver's size the open-end model speaks, says why, and no
  // match is claimed.
  await typeInto(page, "length", "5000");
  await settled(page, "#model", /open-end model/);
  const open = await page.evaluate(() => ({
    model: document.getElementById("model").textContent,
    badge: document.getElementById("match-badge").hidden,
    solved: [...document.querySelectorAll(".solved")].every((e) => e.offsetParent === null),
  }));
  check(open.model.includes("needs more unknowns") && open.model.includes("Gain and beam from the open-end model (TE11") &&
    open.badge && open.solved, name + ": a can past the solver's size is the open-end model's, with no match: " + open.model);
  await typeInto(page, "length", "");
  await settled(page, "#model", /moment-method/);
}

// How long the page takes from an edit to its answer on the screen, in ms,
// for each of a few edits (the value typed in at once, as a paste), to the
// start of the frame that paints it; how many times the program ran for
// the edit; and the command line of its last run.
async function costs(page) {
  return page.evaluate(async () => {
    const edits = [["diameter", "76.2"], ["diameter", "100"], ["length", "250"], ["length", "800"], ["length", ""],
      ["diameter", "90"], ["tolerance", "0.5"], ["tolerance", ""], ["dish", "600"], ["dish", ""]];
    const answer = () => ["probe-to-back", "drawing", "model", "match", "matched", "dish-result", "tolerance-range"]
      .map((id) => document.getElementById(id).textContent).join("|");
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    const run = window.cwcalcRun;
    let runs = [];
    window.cwcalcRun = (args, outputs) => { runs.push(args); return run(args, outputs); };
    const times = [];
    for (const [id, value] of edits) {
      runs = [];
      const before = answer();
      const field = document.getElementById(id);
      const start = performance.now();
      field.value = value;
      field.dispatchEvent(new Event("input"));
      let shown = null;
      while (shown === null && performance.now() - start < 5000) {
        await frame();
        if (answer() !== before && document.getElementById("main").getAttribute("aria-busy") === "false") {
          shown = performance.now() - start;
        }
      }
      times.push({ edit: id + "=" + value, shown, runs: runs.length, args: runs[runs.length - 1] });
    }
    window.cwcalcRun = run;
    return times;
  });
}

// The figures the page shows, against the program's JSON for the command
// line the page ran (its plot, a file of its own, left out).
async function figuresOfJson(page, name, args) {
  const expected = JSON.parse(nativeRun(native, args.filter((a) => !a.startsWith("--pattern="))).stdout);
  const seen = await page.evaluate(() => Object.fromEntries(["probe-to-back", "probe-length", "window", "recommended",
    "gain", "beam", "match-badge", "matched", "tolerance-range", "dish-result"]
    .map((id) => [id, document.getElementById(id).textContent])));
  const minus = (words) => words.replace(/(^|[ (])-(?=[0-9])/g, "$1\u2212");
  const degrees = (value) => value === null ? "over 180°" : value.toFixed(0) + "°";
  const r = expected.radiation;
  const want = {
    // The probe to drill, as the JSON's own drilling sentence has it.
    "probe-to-back": expected.recommended_probe.drill.match(/Drill the hole ([0-9.]+) mm/)[1] + " mm",
    "probe-length": expected.recommended_probe.drill.match(/cut the probe to ([0-9.]+) mm/)[1] + " mm",
    window: expected.single_mode_diameter_mm.map((v) => v.toFixed(2)).join(" to ") + " mm",
    recommended: expected.recommended_diameter_mm.map((v) => v.toFixed(2)).join(" to ") + " mm",
    beam: degrees(r.hpbw_e_deg) + " by " + degrees(r.hpbw_h_deg),
  };
  const wrong = Object.entries(want).filter(([id, words]) => seen[id] !== words);
  check(wrong.length === 0 && seen.gain.startsWith(minus(r.directivity_dbi.toFixed(1)) + " dBi") &&
    (expected.probe === null || expected.probe.matched === null ||
      seen.matched.startsWith("drill at " + expected.probe.matched.probe_to_back_mm.toFixed(0) + " mm")) &&
    (expected.dish === null) === (seen["dish-result"] === "no dish given") &&
    (expected.tolerance === null) === (seen["tolerance-range"] === "no tolerance given"),
    name + ": the page's figures are the JSON's for " + args.join(" ") +
      (wrong.length ? ": " + JSON.stringify(wrong.map(([id]) => [id, seen[id], want[id]])) : ""));
}

async function drive(browser, name, viewport) {
  const { page, requests } = await openPage(browser, viewport);
  // The page's own start: the default 90 mm can on channel 6, and the probe
  // to drill as the console recommends it with the match the page
  // searches: the figures large, and which probe it is.
  await settled(page, "#matched", /^drill at /);
  check((await text(page, "#headline")) === "Single mode", name + ": 90 mm, channel 6 is single mode");
  const start = await showsRecommended(page, ["--band=2.4", "90", "6"]);
  check(start.same && start.seen.why.startsWith("This is the match to 50 ohm at channel 6"),
    name + ": the probe to drill is the console's: " + JSON.stringify(start.seen));
  check(await answerInView(page), name + ": the verdict and the drilling figures are in the first screen");
  // The verdict's words flow as one paragraph, without the terminal's breaks.
  const words = await text(page, "#verdict");
  check(words.startsWith("Only TE11 propagates, as it should. 2437 MHz is 484.80 MHz") && !words.includes("\n"),
    name + ": the verdict's words flow: " + JSON.stringify(words));
  await solvedCan(browser, page, name, native, screenshots);
  // The fastest of two rounds of the same edits, as a busy machine slows
  // some runs and never speeds one: the page's own cost is the least seen.
  const first = await costs(page);
  const again = await costs(page);
  const times = first.map((t, i) => (again[i].shown !== null && (t.shown === null || again[i].shown < t.shown) ? again[i] : t));
  console.log(name + ": ms per change to the answer, the probe for 50 Ω with it: " +
    times.map((t) => t.edit + " " + (t.shown === null ? "-" : t.shown.toFixed(0))).join(", "));
  const notOnce = first.concat(again).filter((t) => t.runs !== 1);
  check(notOnce.length === 0 && first.concat(again).every((t) => t.args[0] === "--json"),
    name + ": each edit runs the program once, for its JSON: " + JSON.stringify(notOnce.map((t) => [t.edit, t.runs])));
  const last = times[times.length - 1];
  await figuresOfJson(page, name, last.args);
  await typeInto(page, "tolerance", "0.5");
  await typeInto(page, "dish", "600");
  await settled(page, "#dish-result", /efficient/);
  const shownArgs = await page.evaluate(async () => {
    const run = window.cwcalcRun;
    let args = null;
    window.cwcalcRun = (a, outputs) => { args = a; return run(a, outputs); };
    document.getElementById("length").value = "250";
    document.getElementById("length").dispatchEvent(new Event("input"));
    while (args === null || document.getElementById("main").getAttribute("aria-busy") !== "false") {
      await new Promise((resolve) => requestAnimationFrame(resolve));
    }
    window.cwcalcRun = run;
    return args;
  });
  await figuresOfJson(page, name, shownArgs);
  await typeInto(page, "length", "");
  await typeInto(page, "dish", "");
  await typeInto(page, "tolerance", "");
  await settledCan(page, "90", "");
  const slowest = Math.max(...times.map((t) => t.shown === null ? Infinity : t.shown));
  check(slowest <= 150, name + ": each change shows its answer within 150 ms, at most " + slowest.toFixed(0) + " ms");

  await typeInto(page, "diameter", "76.2");
  await chooseWithKeys(page, "band", "5");
  await page.waitForFunction(() => document.querySelector("#channel").options.length === 33);
  await chooseWithKeys(page, "channel", "36");
  await settled(page, "#drawing", /76\.2 mm across/);
  check((await text(page, "#headline")) === "Multimode", name + ": 76.2 mm on 5 GHz channel 36 is multimode");
  check(await page.$eval("#headline", (e) => e.className) === "verdict multimode", name + ": the multimode verdict has its colour");
  const wide = await showsRecommended(page, ["--band=5", "76.2", "36"]);
  check(wide.same, name + ": the probe to drill follows the can: " + JSON.stringify(wide.seen));
  check((await text(page, "#positions tbody")).includes("177"), name + ": positions list the whole 5 GHz plan");
  check(await answerInView(page), name + ": after a change the answer is still in the first screen");
  check(await page.$("#pattern #multimode") !== null, name + ": a multimode can's plot says what the model leaves out");

  await typeInto(page, "diameter", "38");
  await settled(page, "#headline", /^Single mode/);
  check((await text(page, "#window")) === "33.92 to 44.30 mm", name + ": single-mode range for 5180 MHz");
  check(await page.$("#pattern #multimode") === null, name + ": a single-mode can's plot has no multimode note");

  // The channel table marks the channels the can is not single mode on,
  // as the console's JSON has them: 41 mm is multimode from channel 120
  // (TM01's cutoff is 5597 MHz) and near it from 100; 83 mm is near the
  // TE11 cutoff on 2.4 GHz channels 1 to 5.
  const marks = async () => page.$$eval("#positions tbody tr", (rows) => rows.map((r) =>
    [...r.cells].map((c) => c.textContent).join("|") + (r.classList.contains("not-single") ? "|marked" : "")));
  await typeInto(page, "diameter", "41");
  await chooseWithKeys(page, "channel", "40");
  await settled(page, "#drawing", /41\.0 mm across/);
  const rows41 = await marks();
  const wanted41 = JSON.parse(nativeRun(native, ["--json", "--band=5", "41", "40"]).stdout).band_positions
    .filter((p) => p.probe_to_back_mm !== null)
    .map((p) => [p.channel, p.frequency_mhz, p.probe_to_back_mm.toFixed(2), p.verdict === "single" ? "" : p.verdict]
      .join("|") + (p.verdict === "single" ? "" : "|marked"));
  check(JSON.stringify(rows41) === JSON.stringify(wanted41) && rows41.includes("120|5600|20.79|multimode|marked") &&
    rows41.includes("100|5500|21.74|near TM01 cutoff|marked") && rows41.includes("64|5320|23.77|"),
    name + ": the channel table marks the multimode and near-TM01 channels of 41 mm: " +
      rows41.filter((r) => r.endsWith("marked")).length);
  await chooseWithKeys(page, "band", "2.4");
  await chooseWithKeys(page, "channel", "6");
  await typeInto(page, "diameter", "83");
  await settled(page, "#drawing", /83\.0 mm across/);
  const rows83 = await marks();
  check(rows83[0] === "1|2412|64.83|near cutoff|marked" && rows83[5] === "6|2437|62.07|",
    name + ": the channel table marks the channels of 83 mm near the TE11 cutoff: " + rows83.slice(0, 6).join(", "));
  await chooseWithKeys(page, "band", "5");
  await page.waitForFunction(() => document.querySelector("#channel").options.length === 33);
  await chooseWithKeys(page, "channel", "36");
  await typeInto(page, "diameter", "38");
  await settled(page, "#drawing", /38\.0 mm across/);

  // A phone's decimal keyboard gives a comma: the page reads it as the point.
  await typeInto(page, "diameter", "76,2");
  await settled(page, "#drawing", /76\.2 mm across/);
  check((await text(page, "#drawing")).includes("76.2 mm across") &&
    (await text(page, "#diameter-message")) === "", name + ": 76,2 is read as 76.2");

  // Near the cutoff the verdict is a warning, not the green of a good can.
  await typeInto(page, "diameter", "34.5");
  await settled(page, "#headline", /near the TE11 cutoff/);
  check(await page.$eval("#headline", (e) => e.className) === "verdict near", name + ": a can near cutoff is shown as a warning");
  // Just below the TM01 cutoff (94.17 mm at 2437 MHz) a warning too, never
  // the green of "as it should".
  await chooseWithKeys(page, "band", "2.4");
  await chooseWithKeys(page, "channel", "6");
  await typeInto(page, "diameter", "94.1");
  await settled(page, "#headline", /near the TM01 cutoff/);
  check(await page.$eval("#headline", (e) => e.className) === "verdict near" &&
    !(await text(page, "#verdict")).includes("as it should"), name + ": a can near the TM01 cutoff is shown as a warning");
  await chooseWithKeys(page, "band", "5");
  await page.waitForFunction(() => document.querySelector("#channel").options.length === 33);
  await chooseWithKeys(page, "channel", "36");

  for (const [field, value, where, pattern] of REFUSALS) {
    await typeInto(page, "diameter", "90");
    await settledCan(page, "90", "");
    const before = await text(page, "#probe-to-back");
    await typeInto(page, field, value);
    await settled(page, "#" + where, pattern);
    const message = await text(page, "#" + where);
    const others = await page.$$eval(".field-message", (all, mine) =>
      all.filter((e) => e.id !== mine && e.textContent !== "").map((e) => e.id), where);
    check(!/--|cwcalc|DIAMETER|\bF\b/.test(message) && others.length === 0,
      name + ": " + JSON.stringify(value) + " in #" + field + " is refused in the page's words beside it: " + message);
    if (field !== "diameter") {
      check((await text(page, "#probe-to-back")) === before && await answerInView(page),
        name + ": a refused " + field + " leaves the answer in view");
    }
    await typeInto(page, field, field === "diameter" ? "90" : "");
  }
  await typeInto(page, "diameter", "38");
  await settledCan(page, "38", "");

  // The dish: a refused f/D is said beside the dish and hides nothing.
  await typeInto(page, "dish", "600");
  await typeInto(page, "dish-value", "5");
  await settled(page, "#dish-message", /f\/D must be from 0\.2 to 3/);
  check(!(await text(page, "#dish-message")).includes("--") && (await text(page, "#probe-to-back")) !== "",
    name + ": f/D 5 is refused beside the dish, the answer kept");
  check(await answerInView(page) && await fieldClearOfAnswer(page, "dish-value"),
    name + ": editing the dish keeps the answer in view, and the dish's field clear of it");
  // Switching the dish's measure converts the value: f/D 0.4 of a 600 mm
  // dish is a focal length of 240 mm and a depth of 600² / (16 · 240) = 93.75 mm.
  await typeInto(page, "dish-value", "0.4");
  await settled(page, "#dish-result", /% efficient/);
  const conversions = [["focal", "240"], ["depth", "93.8"], ["fd", "0.4"]];
  for (const [shape, value] of conversions) {
    await chooseWithKeys(page, "dish-shape", shape);
    await settled(page, "#dish-result", /% efficient/);
    check(await page.$eval("#dish-value", (e) => e.value) === value && (await text(page, "#dish-message")) === "",
      name + ": the dish's " + shape + " becomes " + value);
  }
  check(/^[0-9]+\.[0-9] dBi/.test(await text(page, "#gain")), name + ": the gain is shown");
  check(await page.$("#pattern #e-plane") !== null && await page.$("#pattern #h-plane") !== null,
    name + ": the polar plot shows both planes");
  // The plot's text at 12 px or more as shown, its angles labelled every
  // 30°, and its ring labels clear of both curves as the browser draws them.
  const plot = await page.evaluate(() => {
    const svg = document.querySelector("#pattern svg");
    const texts = [...svg.querySelectorAll("text")];
    const smallest = Math.min(...texts.map((t) => t.getBoundingClientRect().height > 0 ?
      parseFloat(getComputedStyle(t).fontSize) * t.getScreenCTM().a : Infinity));
    const angles = texts.filter((t) => t.classList.contains("angle")).map((t) => t.textContent);
    const points = [...svg.querySelectorAll("#e-plane, #h-plane")].flatMap((path) => {
      const all = [];
      for (let at = 0; at <= path.getTotalLength(); at += 0.5) all.push(path.getPointAtLength(at));
      return all;
    });
    const touching = texts.filter((t) => t.classList.contains("ring")).filter((t) => {
      const b = t.getBBox();
      return points.some((p) => p.x >= b.x - 1 && p.x <= b.x + b.width + 1 && p.y >= b.y - 1 && p.y <= b.y + b.height + 1);
    }).map((t) => t.textContent);
    return { smallest, angles, touching, rings: svg.querySelectorAll("text.ring").length };
  });
  check(plot.smallest >= 12, name + ": the plot's smallest text is " + plot.smallest.toFixed(1) + " px");
  check(plot.angles.sort().join(" ") === "0° 120° 120° 150° 150° 180° 30° 30° 60° 60° 90° 90°",
    name + ": the plot's angles are labelled every 30°: " + plot.angles.join(" "));
  check(plot.rings === 3 && plot.touching.length === 0, name + ": ring labels clear of the curves " + JSON.stringify(plot.touching));
  // An offset dish: its rim's height and width and its depth, the drawing
  // of the tape measures shown; a rim turned the wrong way is refused beside
  // the dish in the page's words.
  await chooseWithKeys(page, "dish-kind", "offset");
  check(await page.$eval("#offset-height-row", (e) => !e.hidden) && await page.$eval("#offset-drawing", (e) => !e.hidden) &&
    await page.$eval("#dish-shape", (e) => e.disabled && e.value === "depth"),
    name + ": an offset dish asks for the rim's height, shows the drawing and takes the depth");
  await typeInto(page, "offset-height", "600");
  await typeInto(page, "dish", "550");
  await typeInto(page, "dish-value", "50");
  await settled(page, "#dish-result", /mm from the rim's bottom edge/);
  check(/^[0-9]+ % efficient, [0-9]+\.[0-9] dBi; open end [0-9]+ mm from the rim's bottom edge and [0-9]+ mm from its top edge/
    .test(await text(page, "#dish-result")), name + ": the offset dish's figures: " + await text(page, "#dish-result"));
  await typeInto(page, "offset-height", "500");
  await settled(page, "#dish-message", /the height is the larger/);
  check(!(await text(page, "#dish-message")).includes("--") && (await text(page, "#probe-to-back")) !== "",
    name + ": a rim's height below its width is refused beside the dish, the answer kept");
  await chooseWithKeys(page, "dish-kind", "prime");
  check(await page.$eval("#offset-height-row", (e) => e.hidden) && await page.$eval("#dish-shape", (e) => !e.disabled),
    name + ": back to a prime-focus dish, its shape may be chosen again");
  await typeInto(page, "dish", "");

  // A can too narrow for the channel: its verdict and the cans that would
  // serve (a 2437 MHz can from 82.91 mm, 1.15 times the TE11 cutoff diameter,
  // to 91.83 mm, where TM01 from the probe still fades 20 dB in a guide
  // wavelength), no empty figures.
  await chooseWithKeys(page, "band", "2.4");
  await chooseWithKeys(page, "channel", "6");
  await typeInto(page, "diameter", "60");
  await settled(page, "#headline", /^Too narrow$/);
  const narrow = await page.evaluate(() => ({
    figures: document.getElementById("figures").offsetParent !== null,
    serving: document.getElementById("serving").textContent,
    shown: document.getElementById("answer").innerText + document.getElementById("result").innerText,
    badge: document.getElementById("match-badge").offsetParent !== null,
  }));
  check(!narrow.figures && !narrow.badge && narrow.serving.includes("82.91 to 91.83 mm") && !/\bnone\b/.test(narrow.shown),
    name + ": a too-narrow can shows what can serves, no empty figures: " + JSON.stringify(narrow.serving));

  await typeInto(page, "diameter", "40");
  await settled(page, "#headline", /^Too narrow$/);
  // The report text, asked for when its box opens, and the drawing follow
  // the inputs.
  check((await text(page, "#report")) === "", name + ": the report text waits for its box to open");
  await page.$eval("#report-box", (d) => { d.open = true; });
  await settled(page, "#report", /Waveguide diameter: 40\.000000 mm/);
  check((await text(page, "#report")).includes("Waveguide diameter: 40.000000 mm (1.574803 in)"), name + ": report text for 40 mm");
  await page.$eval("#report-box", (d) => { d.open = false; });
  check(await page.$eval("#drawing", (s) => s.querySelectorAll("line").length) >= 3, name + ": the can is drawn");

  await typeInto(page, "diameter", "90");
  await settled(page, "#matched", /^drill at /);
  // The can fills its drawing, and the probe's label stands clear of the socket.
  const drawing = await page.evaluate(() => {
    const svg = document.getElementById("drawing");
    const can = svg.querySelector("rect").getBoundingClientRect();
    const box = svg.getBoundingClientRect();
    const label = document.getElementById("probe-label").getBoundingClientRect();
    const socket = document.getElementById("socket").getBoundingClientRect();
    return { used: can.width / box.width, apart: label.bottom < socket.top || label.right < socket.left || label.left > socket.right,
      inside: label.left >= box.left && label.right <= box.right };
  });
  check(drawing.used > 0.6 && drawing.apart && drawing.inside,
    name + ": the can fills " + (100 * drawing.used).toFixed(0) + " % of its drawing, its label clear of the socket");

  // Nothing wider than the window, nothing fetched from anywhere.
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  check(overflow <= 0, name + ": no sideways scrolling (" + overflow + " px too wide)");
  check(requests.length === 0, name + ": nothing fetched from the network " + JSON.stringify(requests));

  // A hole the template cannot take is refused beside the template's own
  // field, not out of sight.
  await typeInto(page, "hole", "41");
  await tabTo(page, "template");
  await page.keyboard.press("Enter");
  await settled(page, "#hole-message", /at most 40 mm/);
  const near = await page.evaluate(() => Math.abs(document.getElementById("hole-message").getBoundingClientRect().top -
    document.getElementById("template").getBoundingClientRect().top));
  check(near < 150 && !(await text(page, "#hole-message")).includes("--"),
    name + ": the template's refusal stands " + near.toFixed(0) + " px from its button: " + await text(page, "#hole-message"));

  // The template opens at true size in a page of its own, named, with a
  // print button and a download under its name.
  await typeInto(page, "hole", "16");
  const opened = new Promise((resolve) => browser.once("targetcreated", resolve));
  await tabTo(page, "template");
  await page.keyboard.press("Enter");
  const target = await Promise.race([opened, new Promise((r) => setTimeout(() => r(null), 10000))]);
  check(target !== null && target.url().startsWith("blob:"), name + ": the drilling template opens");
  if (target !== null) {
    const sheet = await target.page();
    await sheet.waitForSelector("svg");
    const seen = await sheet.evaluate(() => {
      let printed = false;
      window.print = () => { printed = true; };
      document.getElementById("print").click();
      const svg = document.querySelector("svg");
      return { title: document.title, printed, width: svg.getAttribute("width"),
        save: document.getElementById("save").getAttribute("download"),
        hole: svg.querySelector("#hole").getAttribute("r") };
    });
    check(seen.title === "cwcalc-90mm-ch6.svg" && seen.save === "cwcalc-90mm-ch6.svg" && seen.printed &&
      seen.width === "180mm" && seen.hole === "8.000", name + ": the template page is named, prints and saves " + JSON.stringify(seen));
    await sheet.close();
  }
  // The download itself: the program's template for the 16 mm hole, under its name.
  const downloads = fs.mkdtempSync(path.join(screenshots, "downloads-"));
  const session = await page.target().createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await tabTo(page, "template-download");
  await page.keyboard.press("Enter");
  const saved = path.join(downloads, "cwcalc-90mm-ch6.svg");
  for (let i = 0; i < 100 && !fs.existsSync(saved); ++i) await new Promise((r) => setTimeout(r, 100));
  // The template draws the probe the page recommends, the match it searched.
  const expected = nativeRun(native, ["--template=-", "--match", "--hole=16", "90", "6"]).stdout;
  const drill = await text(page, "#probe-to-back");
  check(fs.existsSync(saved) && fs.readFileSync(saved, "utf8") === expected &&
    expected.includes(">Probe to back: " + drill + ", from the inner face") &&
    expected.includes(">Probe length: " + await text(page, "#probe-length") + ", from the inner wall"),
    name + ": the template downloads as cwcalc-90mm-ch6.svg, as the console draws it, for the probe shown: " + drill);
  await typeInto(page, "hole", "");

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
  // Once republished, the server gives a page with another title and a
  // worker whose cache has another name, as a new build of the site would.
  let republished = false;
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname).replace(/^\/$/, "/index.html");
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    let body = fs.readFileSync(file);
    if (republished && name === "/index.html") {
      body = body.toString("utf8").replace("<title>", "<title>republished ");
    } else if (republished && name === "/sw.js") {
      body = body.toString("utf8").replace(/const CACHE = "([^"]*)"/, 'const CACHE = "$1-republished"');
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    response.end(body);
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
    // The probe to drill, the match the page searched: 40 mm from the back.
    await settled(page, "#matched", /^drill at /);
    const offline = recommendedOf(["--band=2.4", "90", "6"]).toBack;
    check((await text(page, "#probe-to-back")) === offline, "site: offline, 90 mm on channel 6 shows " + offline);
    const before = await page.evaluate(() => caches.keys());
    check(before.length === 1 && /^cwcalc-[0-9.]+-[0-9a-f]{16}$/.test(before[0]),
      "site: the cache is named for the version and the site's content " + JSON.stringify(before));

    // The site published anew: the returning visitor's next visit shows it,
    // and the new worker's cache replaces the old one.
    await page.setOfflineMode(false);
    republished = true;
    await page.reload();
    await page.waitForSelector("body[data-ready]", { timeout: 20000 });
    check((await page.title()).startsWith("republished "), "site: a republished page reaches a returning visitor");
    const replaced = await page.waitForFunction(async (old) => {
      const keys = await caches.keys();
      return keys.length === 1 && keys[0] === old + "-republished";
    }, { timeout: 15000 }, before[0]).then(() => true, () => false);
    check(replaced, "site: the new worker's cache replaces the old one");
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

    await drive(browser, "desktop", { width: 1280, height: 800 });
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
