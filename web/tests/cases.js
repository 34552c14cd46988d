// The portability case list and the native executable's answers to it,
// shared by the Node and the browser tests.
"use strict";
const { execFileSync, spawnSync } = require("child_process");
const path = require("path");

const root = path.resolve(__dirname, "../..");

// Every argument vector of scripts/portability-cases, as arrays.
function portabilityCases() {
  const text = execFileSync(path.join(root, "scripts/portability-cases"), { encoding: "utf8" });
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

module.exports = { root, portabilityCases, nativeRun, differences };
