// The WebAssembly module under Node against the console program on every
// case of the portability list: the same status, standard output and
// standard error, byte for byte (the banner's build time aside).
// Usage: node node.js CWCALC_JS NATIVE_CWCALC
"use strict";
const path = require("path");
const { portabilityCases, nativeRun, differences } = require("./cases.js");
const { spawnSync } = require("child_process");
const { runWith } = require("../run.js");

// Argument vectors with a lone surrogate; the same arguments as the console
// gets them, as printf escapes of their bytes; and the bytes a refusal
// shows, as the console quotes them (the classic form reads the number
// that begins the argument and refuses nothing).
const LONE_SURROGATES = [
  [["--check", "90\ud800", "6"], ["--check", "90\\xed\\xa0\\x80", "6"], "\\355\\240\\200"],
  [["--check", "--mhz=24\udc0050", "90"], ["--check", "--mhz=24\\xed\\xb0\\x8050", "90"], "\\355\\260\\200"],
  [["90\ud800", "6"], ["90\\xed\\xa0\\x80", "6"], null],
];

// The console run on arguments given as printf escapes, invoked as cwcalc.
function nativeBytesRun(executable, escaped) {
  const script = 'for a in "$@"; do set -- "$@" "$(printf %b "$a")"; shift; done; exec -a cwcalc "$CWCALC" "$@"';
  const result = spawnSync("bash", ["-c", script, "bash", ...escaped],
    { env: { LC_ALL: "C", CWCALC: executable }, encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

async function main() {
  const [modulePath, native] = process.argv.slice(2);
  const createCwcalc = require(path.resolve(modulePath));
  const cases = portabilityCases(native);
  const problems = [];
  for (const args of cases) {
    const page = await runWith(createCwcalc, args);
    problems.push(...differences(args, nativeRun(native, args), page));
  }
  // A lone surrogate, which a JavaScript string may hold and UTF-8 cannot,
  // reaches the program as the bytes ED A0 80 (U+D800) or ED B0 80
  // (U+DC00): refused as the console refuses those bytes, never read as
  // another character.
  for (const [args, escaped, shown] of LONE_SURROGATES) {
    const page = await runWith(createCwcalc, args);
    problems.push(...differences(args, nativeBytesRun(native, escaped), page));
    if (shown !== null && (page.status !== 2 || !page.stderr.includes(shown))) {
      problems.push(JSON.stringify(args) + ": not refused with its bytes shown: " + JSON.stringify(page));
    }
  }
  if (problems.length > 0) {
    console.log(problems.slice(0, 20).join("\n"));
    console.log("FAIL: " + problems.length + " differences in " + cases.length + " cases");
    process.exit(1);
  }
  console.log("node: the module prints what the console prints on all " + cases.length + " cases");
}

main().catch((error) => { console.error(error); process.exit(1); });
