// The portability case list and the native executable's answers to it,
// shared by the Node and the browser tests, and the browser they drive.
"use strict";
const { execFileSync, spawnSync } = require("child_process");
const path = require("path");

const root = path.resolve(__dirname, "../..");

// Every argument vector of scripts/portability-cases, as arrays; the
// channels come from the console program.
function portabilityCases(executable) {
  const text = execFileSync(path.join(root, "scripts/portability-cases"), [executable], { encoding: "utf8" });
  return text.split("\n").filter((line) => line !== "").map((line) => line.split("\t"));
}

// What the console program gives: invoked as "cwcalc", in the C locale.
function nativeRun(executable, args) {
  const result = spawnSync(executable, args, { argv0: "cwcalc", env: { LC_ALL: "C" }, encoding: "utf8" });
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

// The output with the banner's build date and time set aside.
function withoutBuildTime(text) {
  return text.replace(/^(Quorvane Circular Waveguide Calculator V[0-9.]+) \([^)]*\)\n/, "$1 (BUILT)\n");
}

// Differences between two runs, as text lines; none when they agree.
function differences(args, expected, actual) {
  const problems = [];
  for (const key of ["status", "stdout", "stderr"]) {
    const a = key === "status" ? expected[key] : withoutBuildTime(expected[key]);
    const b = key === "status" ? actual[key] : withoutBuildTime(actual[key]);
    if (a !== b) {
      problems.push(JSON.stringify(args) + ": " + key + " differs:\n  console: " +
        JSON.stringify(a).slice(0, 400) + "\n  page:    " + JSON.stringify(b).slice(0, 400));
    }
  }
  return problems;
}

// Debian's Chromium (or $CHROMIUM) through puppeteer-core, headless, with a
// fresh profile (removed when the browser closes) and its background
// networking off.
function launchChromium() {
  const puppeteer = require("puppeteer-core");
  const fs = require("fs");
  const executablePath = process.env.CHROMIUM ||
    execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"];
  // Chromium will not start as root without this; users are not root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const profile = fs.mkdtempSync("/tmp/cwcalc-chromium-");
  return puppeteer.launch({ executablePath, args, userDataDir: profile }).then((browser) => {
    // The profile goes once the browser has exited, so that no run leaves
    // one behind.
    browser.process().once("exit", () => fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 }));
    return browser;
  });
}

module.exports = { root, portabilityCases, nativeRun, differences, launchChromium };
