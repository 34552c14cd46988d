// Runs the calculator, compiled to WebAssembly, on an argument vector, as
// the console runs the program: invoked as "cwcalc", with the arguments
// given. Resolves to {status, stdout, stderr}, the exit status and the
// bytes written to each stream as text. Each run gets a fresh instance, so
// that nothing from one run reaches the next.
// Works in a page (window.cwcalcRun) and in Node (module.exports.cwcalcRun,
// with createCwcalc from cwcalc.js).
(function (global) {
  "use strict";
  function runWith(factory, args) {
    const out = [];
    const err = [];
    const decode = (bytes) => new TextDecoder("utf-8").decode(new Uint8Array(bytes));
    return factory({
      thisProgram: "cwcalc",
      noInitialRun: true,
      // Every byte the program writes, as it writes it.
      preRun: [(module) => module.FS.init(null,
        (byte) => { if (byte !== null) out.push(byte); },
        (byte) => { if (byte !== null) err.push(byte); })],
      print: () => {},
      printErr: () => {},
      // The program's exit ends the run, not the page or Node.
      quit: () => {},
    }).then((module) => {
      const status = module.callMain(args.map(String));
      return { status: status, stdout: decode(out), stderr: decode(err) };
    });
  }
  if (typeof module === "object" && module.exports) {
    module.exports.runWith = runWith;
  }
  if (typeof window === "object" && typeof createCwcalc === "function") {
    window.cwcalcRun = (args) => runWith(createCwcalc, args);
  }
})(this);
