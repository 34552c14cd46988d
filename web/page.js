// The page: reads the inputs, runs the calculator on the matching command
// line (the options form) through window.cwcalcRun, and shows what it
// prints. Every figure comes from the program's JSON; the page computes
// none and reads no English text of the program's but its messages.
(function () {
  "use strict";
  const $ = (id) => document.getElementById(id);
  const SVG = "http://www.w3.org/2000/svg";
  // Every band and its channels, as the program lists them.
  let bands = [];
  let generation = 0;

  // A number field's text; a phone's decimal keyboard gives "76,2" in many
  // languages, so a comma is read as the decimal point here.
  const number = (id) => $(id).value.trim().replace(",", ".");

  // The option whose refusal belongs next to a field, and the field.
  const FIELD_OF_OPTION = [
    ["--outer=", "diameter"], ["--circumference=", "diameter"], ["--wall=", "wall"],
    ["--tolerance=", "tolerance"], ["--mhz=", "mhz"], ["--dish=", "dish"], ["--fd=", "dish"],
    ["--depth=", "dish"], ["--focal=", "dish"],
  ];

  // The command-line arguments for the inputs, before the output option.
  function designArgs() {
    const unit = $("unit").value === "in" ? "in" : "";
    const measured = number("diameter") + unit;
    const args = [];
    const measure = $("measure").value;
    if (measure !== "inner") {
      args.push("--" + measure + "=" + measured);
      if (number("wall") !== "") args.push("--wall=" + number("wall"));
    } else if (number("wall") !== "") {
      args.push("--wall=" + number("wall"));
    }
    if (number("tolerance") !== "") args.push("--tolerance=" + number("tolerance"));
    if (number("dish") !== "") {
      args.push("--dish=" + number("dish"), "--" + $("dish-shape").value + "=" + number("dish-value"));
    }
    if (byFrequency()) {
      args.push("--mhz=" + number("mhz"));
    } else {
      args.push("--band=" + $("band").value);
    }
    if (measure === "inner") args.push(measured);
    if (!byFrequency()) args.push($("channel").value);
    return args;
  }

  function byFrequency() {
    return document.querySelector('input[name="by"]:checked').value === "mhz";
  }

  function mm(value, digits) {
    return value === null ? "none" : value.toFixed(digits === undefined ? 2 : digits) + " mm";
  }

  function range(pair) {
    return pair === null ? "none" : pair[0].toFixed(2) + " to " + pair[1].toFixed(2) + " mm";
  }

  async function fillBands() {
    const result = await window.cwcalcRun(["--list-channels", "--json"]);
    bands = JSON.parse(result.stdout).bands;
    $("band").replaceChildren(...bands.map((b, i) => {
      const option = document.createElement("option");
      option.value = b.band;
      option.textContent = b.band + " GHz";
      option.selected = i === 0;
      return option;
    }));
  }

  function fillChannels() {
    const band = bands.find((b) => b.band === $("band").value);
    $("channel").replaceChildren(...band.channels.map((c) => {
      const option = document.createElement("option");
      option.value = String(c.channel);
      option.textContent = c.channel + " (" + c.frequency_mhz + " MHz)";
      option.selected = c.channel === band.suggested_channel;
      return option;
    }));
  }

  function showVerdict(json) {
    const verdict = $("verdict");
    verdict.textContent = "Verdict: " + json.verdict;
    const kind = json.near_cutoff ? "near" : { "single": "single", "multimode": "multimode", "too narrow": "narrow" }[json.mode];
    verdict.className = "verdict " + kind;
  }

  // A refusal in words next to the field that caused it, without the
  // command line's "cwcalc: ".
  function showRefusal(stderr, args) {
    const text = stderr.trim().replace(/^cwcalc: /, "");
    const found = FIELD_OF_OPTION.find(([option]) => text.startsWith(option));
    let field = found ? found[1] : null;
    if (!field && $("measure").value === "inner" && text.startsWith(args[args.length - (byFrequency() ? 1 : 2)] + ":")) {
      field = "diameter";
    }
    $((field || "") + (field ? "-message" : "message")).textContent = text;
  }

  function clearMessages() {
    for (const id of ["message", "diameter-message", "wall-message", "tolerance-message", "mhz-message", "dish-message"]) {
      $(id).textContent = "";
    }
  }

  // The can seen from the side, to scale: back at the left, the probe hole
  // at its distance, the probe reaching in from the socket's wall. Its
  // labels keep a readable size on a phone's narrow screen.
  function drawCan(json) {
    const svg = $("drawing");
    svg.replaceChildren();
    const width = svg.clientWidth || 640;
    const font = Math.max(13, 13 * 640 / width);
    const add = (name, attributes, text) => {
      const element = document.createElementNS(SVG, name);
      for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
      if (text !== undefined) element.textContent = text;
      svg.appendChild(element);
      return element;
    };
    if (json.probe_to_back_mm === null || json.min_can_length_mm === null) {
      add("text", { x: 20, y: 100, "font-size": font }, "No drawing: the can does not carry this frequency.");
      return;
    }
    const length = Math.max(json.min_can_length_mm, json.probe_to_back_mm * 1.2);
    const scale = Math.min(560 / length, 130 / json.diameter_mm);
    const x0 = 40;
    const y0 = 30 + 2 * font;
    const w = length * scale;
    const h = json.diameter_mm * scale;
    svg.setAttribute("viewBox", "0 0 640 " + Math.ceil(y0 + h + 3 * font));
    add("rect", { x: x0, y: y0, width: w, height: h, fill: "#f6f8fa", stroke: "#1b1f24", "stroke-width": 1.5 });
    add("line", { x1: x0, y1: y0, x2: x0, y2: y0 + h, stroke: "#1b1f24", "stroke-width": 5 });
    const px = x0 + json.probe_to_back_mm * scale;
    add("rect", { x: px - 6, y: y0 - 10, width: 12, height: 10, fill: "#57606a" });
    add("line", { x1: px, y1: y0, x2: px, y2: y0 + json.probe_length_mm * scale, stroke: "#cf222e", "stroke-width": 3 });
    const cx = x0 + json.min_can_length_mm * scale;
    add("line", { x1: cx, y1: y0 - 4, x2: cx, y2: y0 + h + 4, stroke: "#9a6700", "stroke-dasharray": "5 4", "stroke-width": 1.5 });
    add("text", { x: x0, y: y0 - 12 - font, "font-size": font }, "closed back");
    add("text", { x: px + 10, y: y0 - 2, "font-size": font }, "probe " + json.probe_to_back_mm.toFixed(2) + " mm from the back");
    add("text", { x: x0, y: y0 + h + 1.5 * font, "font-size": font },
      "can at least " + json.min_can_length_mm.toFixed(1) + " mm long, " + json.diameter_mm.toFixed(1) + " mm across");
  }

  function showPositions(json) {
    const body = $("positions").tBodies[0];
    body.replaceChildren(...json.band_positions.map((p) => {
      const row = document.createElement("tr");
      if (p.channel === json.channel) row.className = "chosen";
      for (const cell of [p.channel, p.frequency_mhz, p.probe_to_back_mm === null ? "none" : p.probe_to_back_mm.toFixed(2)]) {
        const td = document.createElement("td");
        td.textContent = String(cell);
        row.appendChild(td);
      }
      return row;
    }));
  }

  function showRadiation(json, plot) {
    const r = json.radiation;
    const degrees = (value) => value === null ? "over 180°" : value.toFixed(0) + "°";
    $("gain").textContent = r === null ? "none" : r.directivity_dbi.toFixed(1) + " dBi";
    $("beam").textContent = r === null ? "none" : degrees(r.hpbw_e_deg) + " by " + degrees(r.hpbw_h_deg);
    const d = json.dish;
    $("dish-result").textContent = d === null ? "no dish given" :
      (100 * d.aperture_efficiency).toFixed(0) + " % efficient, " + d.gain_dbi.toFixed(1) + " dBi; open end " +
      d.focal_length_mm.toFixed(1) + " mm from the dish's centre; edge taper " + d.edge_taper_e_db.toFixed(1) +
      " / " + d.edge_taper_h_db.toFixed(1) + " dB; best f/D " + d.best_f_over_d.toFixed(2) + ", best can " +
      d.best_can_diameter_mm.toFixed(2) + " mm";
    const holder = $("pattern");
    holder.replaceChildren();
    if (plot && plot.status === 0) {
      // The program's own drawing, parsed as SVG and put in the page.
      const svg = new DOMParser().parseFromString(plot.stdout, "image/svg+xml").documentElement;
      holder.appendChild(document.importNode(svg, true));
    }
    $("pattern-figure").hidden = !(plot && plot.status === 0);
  }

  async function update() {
    const mine = ++generation;
    const args = designArgs();
    const [json, text, plot] = await Promise.all([
      window.cwcalcRun(["--json", ...args]),
      window.cwcalcRun(["--check", ...args]),
      window.cwcalcRun(["--pattern=-", ...args]),
    ]);
    if (mine !== generation) return;  // the inputs changed meanwhile
    clearMessages();
    $("result").hidden = json.status !== 0;
    if (json.status !== 0) {
      showRefusal(json.stderr, args);
      return;
    }
    const figures = JSON.parse(json.stdout);
    showVerdict(figures);
    $("probe-to-back").textContent = mm(figures.probe_to_back_mm);
    $("probe-length").textContent = mm(figures.probe_length_mm);
    $("window").textContent = range(figures.single_mode_diameter_mm);
    $("recommended").textContent = range(figures.recommended_diameter_mm);
    $("can-length").textContent = mm(figures.min_can_length_mm, 1);
    const t = figures.tolerance;
    $("tolerance-range").textContent = t === null ? "no tolerance given" :
      t.modes.join(" or ") + (t.probe_to_back_mm === null ? "" : "; probe to back " + range(t.probe_to_back_mm));
    drawCan(figures);
    showPositions(figures);
    showRadiation(figures, plot);
    $("report").textContent = text.stdout;
  }

  async function openTemplate() {
    const result = await window.cwcalcRun(["--template=-", ...designArgs()]);
    if (result.status !== 0) {
      showRefusal(result.stderr, designArgs());
      return;
    }
    const url = URL.createObjectURL(new Blob([result.stdout], { type: "image/svg+xml" }));
    window.open(url, "_blank");
  }

  async function start() {
    await fillBands();
    fillChannels();
    for (const id of ["diameter", "unit", "channel", "mhz", "wall", "tolerance", "dish", "dish-shape", "dish-value"]) {
      $(id).addEventListener("input", update);
    }
    $("measure").addEventListener("input", () => {
      $("wall-row").hidden = $("measure").value === "inner";
      update();
    });
    $("band").addEventListener("input", () => { fillChannels(); update(); });
    for (const radio of document.querySelectorAll('input[name="by"]')) {
      radio.addEventListener("change", () => {
        $("by-channel").hidden = byFrequency();
        $("by-mhz").hidden = !byFrequency();
        update();
      });
    }
    $("template").addEventListener("click", openTemplate);
    window.addEventListener("resize", update);
    await update();
    document.body.dataset.ready = "true";
  }

  start();
})();
