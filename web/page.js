// The page: reads the inputs, runs the calculator once per edit on the
// matching command line (the options form, --json) through
// window.cwcalcRun, and shows what it prints. Every figure and every
// sentence of the design comes from that JSON, shown to the places the text
// report gives them; the text report itself is asked for only when its box
// is open. The page's own arithmetic is only the dish's shape, converted
// between f/D, depth and focal length when the user switches between them,
// and the grade of a match. An offset dish is its rim's height and width
// and its depth, as the program takes them.
(function () {
  "use strict";
  const $ = (id) => document.getElementById(id);
  const SVG = "http://www.w3.org/2000/svg";
  // Every band and its channels, as the program lists them.
  let bands = [];
  let generation = 0;
  // The figures last shown, for the files' names, and the optional parts
  // of the design they were computed with.
  let shown = null;
  let shownParts = {};
  // The command line of the figures shown, and whether the report text in
  // its box is for it.
  let shownArgs = null;
  let reportFor = null;

  // A number field's text; a phone's decimal keyboard gives "76,2" in many
  // languages, so a comma is read as the decimal point here.
  const number = (id) => $(id).value.trim().replace(",", ".");
  // What the page sends as a number: digits with at most one point. The
  // unit, where there is one, comes from its own menu.
  const PLAIN_NUMBER = /^([0-9]+(\.[0-9]*)?|\.[0-9]+)$/;

  // Each number field: what it holds in words, an example, and whether it
  // may stay empty.
  const FIELDS = {
    diameter: { what: () => ({ inner: "the inner diameter", outer: "the outer diameter",
      circumference: "the circumference" })[$("measure").value], example: "90 or 76.2" },
    wall: { what: () => "the wall's thickness", example: "0.25", optional: true },
    mhz: { what: () => "the frequency in MHz", example: "2450 or 1420.405" },
    tolerance: { what: () => "the tolerance", example: "0.5", optional: true },
    length: { what: () => "the can's length", example: "200", optional: true },
    "flare-mouth": { what: () => "the flare's mouth", example: "180", optional: true },
    "flare-length": { what: () => "the flare's length", example: "120", optional: true },
    dish: { what: () => offsetDish() ? "the rim's width" : "the dish's diameter", example: "600", optional: true },
    "offset-height": { what: () => "the rim's height", example: "600" },
    "dish-value": { what: () => ({ fd: "the dish's f/D", depth: "the dish's depth",
      focal: "the dish's focal length" })[$("dish-shape").value], example: "0.4 (f/D), 90 or 240 (mm)" },
    hole: { what: () => "the hole's diameter", example: "16", optional: true },
  };

  // The page's words for a field whose text is not a number it can send,
  // or "" when it is fine.
  function fieldProblem(id) {
    const field = FIELDS[id];
    const text = number(id);
    if (text === "") return field.optional ? "" : "Type " + field.what() + ".";
    if (!PLAIN_NUMBER.test(text)) {
      return "Type " + field.what() + " as a plain number, such as " + field.example + ".";
    }
    return "";
  }

  const offsetDish = () => $("dish-kind").value === "offset";

  function byFrequency() {
    return document.querySelector('input[name="by"]:checked').value === "mhz";
  }

  // The command-line arguments for the inputs, before the output option:
  // the can and the channel, then the optional parts asked for.
  function designArgs(parts) {
    const unit = $("unit").value === "in" ? "in" : "";
    const measured = number("diameter") + unit;
    const args = [];
    const measure = $("measure").value;
    if (measure !== "inner") args.push("--" + measure + "=" + measured);
    if (measure !== "inner" && number("wall") !== "") args.push("--wall=" + number("wall"));
    if (parts.tolerance) args.push("--tolerance=" + number("tolerance"));
    if (parts.length) args.push("--length=" + number("length"));
    if (parts.flare) {
      args.push("--flare=" + number("flare-mouth") + (number("flare-length") === "" ? "" : "," + number("flare-length")));
    }
    if (parts.dish && offsetDish()) {
      args.push("--offset-dish=" + number("offset-height") + "x" + number("dish"), "--depth=" + number("dish-value"));
    } else if (parts.dish) {
      args.push("--dish=" + number("dish"), "--" + $("dish-shape").value + "=" + number("dish-value"));
    }
    if (parts.hole) args.push("--hole=" + number("hole"));
    args.push(byFrequency() ? "--mhz=" + number("mhz") : "--band=" + $("band").value);
    if (measure === "inner") args.push(measured);
    if (!byFrequency()) args.push($("channel").value);
    return args;
  }

  // The field a refusal belongs to: the one whose option (or the diameter,
  // as typed) it begins with; null for a refusal of the whole design.
  const FIELD_OF_OPTION = [
    ["--outer=", "diameter"], ["--circumference=", "diameter"], ["--wall=", "wall"],
    ["--tolerance=", "tolerance"], ["--length=", "length"], ["--mhz=", "mhz"], ["--dish=", "dish"], ["--offset-dish=", "dish"], ["--fd=", "dish"],
    ["--depth=", "dish"], ["--focal=", "dish"], ["--hole=", "hole"], ["--flare=", "flare"],
  ];

  function refusalText(stderr) {
    return stderr.trim().replace(/^cwcalc: /, "");
  }

  function fieldOfRefusal(text, args) {
    const found = FIELD_OF_OPTION.find(([option]) => text.startsWith(option));
    if (found) return found[1];
    const diameter = args.find((a) => !a.startsWith("--"));
    return diameter !== undefined && text.startsWith(diameter + ": ") ? "diameter" : null;
  }

  // The command line's words turned into the page's: the argument that
  // starts the refusal goes (the message stands beside its field), and so
  // does what only the command line has (option names, units typed after
  // the number).
  const PAGE_WORDS = [
    [/ \(in mm unless followed by cm or in\)/g, ""],
    [/, in mm unless followed by cm or in/g, ""],
    [/ \(a round rim is a prime-focus dish: --dish\)/g, " (a round rim is a prime-focus dish)"],
    [/, so give that first, as HxW/g, ", so the height is the larger"],
    [/--fd=RATIO/g, "f/D"], [/--depth=LEN/g, "depth"], [/--focal=LEN/g, "focal length"],
    [/--dish=LEN/g, "the dish's diameter"], [/--template=FILE/g, "the template"],
    [/\bDIAMETER\b/g, "the diameter"], [/\bF must\b/g, "The frequency must"],
    [/--(fd|depth|focal|dish|wall|tolerance|length|outer|circumference|mhz|hole)\b/g,
      (m, name) => ({ fd: "f/D", focal: "focal length", dish: "the dish", mhz: "the frequency" })[name] || name],
  ];

  function inPageWords(text, field) {
    let words = text;
    if (field !== null) words = words.replace(/^[^:]*: /, "");
    for (const [pattern, replacement] of PAGE_WORDS) words = words.replace(pattern, replacement);
    words = words.charAt(0).toUpperCase() + words.slice(1);
    return /[.!?]$/.test(words) ? words : words + ".";
  }

  function say(field, words) {
    const where = $((field || "") + (field ? "-message" : "message"));
    where.textContent = where.textContent === "" ? words : where.textContent + " " + words;
  }

  function clearMessages() {
    for (const id of ["message", "diameter-message", "wall-message", "tolerance-message", "length-message",
      "flare-message", "mhz-message", "dish-message", "hole-message", "template-message", "s1p-message"]) {
      $(id).textContent = "";
    }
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

  // The verdict: its kind as a headline in colour, then its words as one
  // flowing paragraph (the program breaks them into lines for a terminal).
  function showVerdict(json) {
    const split = json.verdict.indexOf(": ");
    const kind = split < 0 ? json.verdict : json.verdict.slice(0, split);
    const rest = split < 0 ? "" : json.verdict.slice(split + 2).replace(/\s*\n\s*/g, " ");
    const headline = $("headline");
    headline.textContent = kind.charAt(0).toUpperCase() + kind.slice(1);
    const near = json.near_cutoff || json.near_tm01_cutoff === true;
    headline.className = "verdict " + (near ? "near" :
      { "single": "single", "multimode": "multimode", "too narrow": "narrow" }[json.mode]);
    $("verdict").textContent = rest.charAt(0).toUpperCase() + rest.slice(1);
  }

  // A can too narrow to carry the frequency: no drilling figures, but the
  // cans that would serve.
  function showServing(json) {
    const narrow = json.mode === "too narrow";
    $("figures").hidden = narrow;
    $("serving").hidden = !narrow;
    if (!narrow) return;
    const f = json.frequency_mhz + " MHz";
    $("serving").textContent = json.recommended_diameter_mm === null ?
      "No can carries " + f + " well." :
      "A can of " + range(json.recommended_diameter_mm) + " inner diameter serves " + f +
      " (it carries it, with only TE11, from " + json.single_mode_diameter_mm[0].toFixed(2) + " mm).";
  }

  // The can seen from the side, to scale: back at the left, the probe hole
  // at its distance, the probe reaching in from the socket's wall. The
  // picture is as wide as the can drawn at the largest scale that fits the
  // page's width and a height of a few centimetres, in the page's own
  // pixels, so that its labels keep the page's text size.
  function drawCan(json) {
    const svg = $("drawing");
    svg.replaceChildren();
    const font = 14;
    const add = (name, attributes, text) => {
      const element = document.createElementNS(SVG, name);
      for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
      if (text !== undefined) element.textContent = text;
      svg.appendChild(element);
      return element;
    };
    const room = svg.parentElement.clientWidth || 640;
    // The can as long as given, else as long as it must be; the length it
    // must be dashed.
    const given = json.can_length === null ? null : json.can_length.length_mm;
    const canMm = given === null ? json.min_can_length_mm : given;
    // The probe drawn is the one to drill.
    const probe = drillFigures(json.recommended_probe.drill + ".");
    const toBackMm = Number(probe.toBack);
    const length = Math.max(canMm, json.min_can_length_mm, toBackMm * 1.2);
    const x0 = 16;
    const scale = Math.min((room - 2 * x0 - 2) / length, (room < 600 ? 180 : 260) / json.diameter_mm);
    const w = canMm * scale;
    const h = json.diameter_mm * scale;
    const below = (given === null ? "can at least " + json.min_can_length_mm.toFixed(1) + " mm long, " :
      "can " + given.toFixed(1) + " mm long (at least " + json.min_can_length_mm.toFixed(1) + " mm), ") +
      json.diameter_mm.toFixed(1) + " mm across";
    // A character of the page's sans-serif is at most 0.62 of its size wide.
    const width = Math.min(room - 2, Math.ceil(Math.max(length * scale + 2 * x0, 0.62 * font * below.length + 2 * x0)));
    // The words below the can on two lines where one would pass its box.
    const cut = below.lastIndexOf(", ");
    const lines = 0.62 * font * below.length + 2 * x0 <= width ? [below] : [below.slice(0, cut + 1), below.slice(cut + 2)];
    // Two lines of labels above the can, the socket below them.
    const y0 = 2.6 * font + 16;
    const height = Math.ceil(y0 + h + 2 * font + (lines.length - 1) * 1.3 * font);
    svg.setAttribute("viewBox", "0 0 " + width + " " + height);
    svg.style.width = width + "px";
    add("rect", { id: "can", x: x0, y: y0, width: w, height: h, fill: "#f6f8fa", stroke: "#1b1f24", "stroke-width": 1.5 });
    add("line", { x1: x0, y1: y0, x2: x0, y2: y0 + h, stroke: "#1b1f24", "stroke-width": 5 });
    const px = x0 + toBackMm * scale;
    add("rect", { id: "socket", x: px - 6, y: y0 - 10, width: 12, height: 10, fill: "#57606a" });
    add("line", { id: "probe", x1: px, y1: y0, x2: px, y2: y0 + Number(probe.length) * scale, stroke: "#cf222e", "stroke-width": 3 });
    const cx = x0 + json.min_can_length_mm * scale;
    add("line", { id: "min-length", x1: cx, y1: y0 - 4, x2: cx, y2: y0 + h + 4, stroke: "#9a6700", "stroke-dasharray": "5 4", "stroke-width": 1.5 });
    add("text", { x: x0, y: 1.2 * font, "font-size": font }, "closed back");
    // The probe's label above the socket, clear of it, kept inside the box.
    const label = "probe " + probe.toBack + " mm from the back";
    const half = 0.31 * font * label.length;
    const lx = Math.min(Math.max(px, x0 + half), width - half - 2);
    add("text", { id: "probe-label", x: lx, y: y0 - 16, "font-size": font, "text-anchor": "middle" }, label);
    lines.forEach((line, i) => {
      add("text", { class: "can-label", x: x0, y: y0 + h + 1.5 * font + i * 1.3 * font, "font-size": font }, line);
    });
  }

  function showPositions(json) {
    const body = $("positions").tBodies[0];
    const carried = json.band_positions.filter((p) => p.probe_to_back_mm !== null);
    body.replaceChildren(...carried.map((p) => {
      const row = document.createElement("tr");
      // A channel the can is not single mode on is marked with its verdict.
      const single = p.verdict === "single";
      row.className = [p.channel === json.channel ? "chosen" : "", single ? "" : "not-single"].join(" ").trim();
      for (const cell of [p.channel, p.frequency_mhz, p.probe_to_back_mm.toFixed(2), single ? "" : p.verdict]) {
        const td = document.createElement("td");
        td.textContent = String(cell);
        row.appendChild(td);
      }
      return row;
    }));
    $("positions-box").hidden = carried.length === 0;
    $("positions-note").textContent = carried.length < json.band_positions.length ?
      "Channels the can is too narrow for are left out." : "";
  }

  // The grades of a probe's match at 50 ohm, each up to its S11 in dB: at
  // most a tenth of the power reflected is good, at most a quarter fair.
  const MATCH_GRADES = [
    { grade: "good", s11UpToDb: -10 },
    { grade: "fair", s11UpToDb: -6 },
    { grade: "poor", s11UpToDb: Infinity },
  ];
  const matchGrade = (s11Db) => MATCH_GRADES.find((g) => s11Db <= g.s11UpToDb).grade;
  // The best grade a can's verdict allows: only a single-mode can's match
  // is graded good; in any other the model leaves out what else the can
  // carries, or stands near a cutoff, so its match is at best fair.
  function cappedGrade(json, grade) {
    const single = json.mode === "single" && !json.near_cutoff && !json.near_tm01_cutoff;
    const best = single ? "good" : "fair";
    const rank = (g) => MATCH_GRADES.findIndex((m) => m.grade === g);
    return rank(grade) < rank(best) ? best : grade;
  }

  // The page's signs and symbols in the program's words: a minus sign for a
  // hyphen before a figure, ohm and deg as Ω and °.
  const minus = (words) => words.replace(/(^|[ (])-(?=[0-9])/g, "$1\u2212");
  const symbols = (words) => minus(words).replace(/ ohm\b/g, " Ω").replace(/ deg\b/g, "°");

  // The grades in words, from their table: where each ends, and the share
  // of the power reflected there.
  function gradeWords() {
    const bounded = MATCH_GRADES.filter((g) => Number.isFinite(g.s11UpToDb));
    const last = bounded[bounded.length - 1];
    return "The match: " + bounded.map((g) => g.grade + " to S11 " + minus(String(g.s11UpToDb)) + " dB (" +
      (100 * Math.pow(10, g.s11UpToDb / 10)).toFixed(0) + " % of the power reflected)").join(", ") +
      ", " + MATCH_GRADES[MATCH_GRADES.length - 1].grade + " above " + minus(String(last.s11UpToDb)) + " dB;" +
      " a can that is not single mode is graded fair at best.";
  }

  // The program's words in one flowing line, as a sentence.
  const flowing = (words) => words.replace(/\s*\n\s*/g, " ");
  const sentence = (words) => words === null ? null : words.charAt(0).toUpperCase() + words.slice(1) + ".";

  // An S11 as the text report gives it: whole dB, no deeper than the
  // model's floor, 0 for a reflection within half a dB of total.
  function s11Words(db, floorDb) {
    if (db === null || db < floorDb) return "below " + minus(String(floorDb));
    return minus(db >= -0.5 ? "0" : db.toFixed(0));
  }

  // What the JSON says of the radiation and the match, each piece in the
  // page's words and to the places the text report gives it, or null where
  // the report does not say it: the model's measured error (or, for the
  // open-end model, what it leaves out), why the open-end model speaks, the
  // gain, the beam's peak where it is off the axis, the front-to-back
  // ratio, the probe's impedance, S11 and VSWR, the probe for 50 ohm, and
  // why the match is not predicted.
  function radiationSays(json) {
    const r = json.radiation;
    const p = json.probe;
    if (r === null) return { error: null, whyOpenEnd: null, gain: null, peak: null, frontToBack: null,
      match: null, matched: null, notPredicted: null };
    const predicted = p !== null && p.match_predicted;
    let match = null;
    if (predicted) {
      const [re, im] = p.impedance_ohm;
      const below = p.s11_db < p.s11_floor_db;
      // Below the floor the VSWR is under the floor's.
      const floorGamma = Math.pow(10, p.s11_floor_db / 20);
      match = {
        impedance: minus(re.toFixed(0)) + (im < 0 ? " \u2212 j" : " + j") + Math.abs(im).toFixed(0) + " Ω",
        s11: s11Words(p.s11_db, p.s11_floor_db) + " dB",
        vswr: below ? "at most " + ((1 + floorGamma) / (1 - floorGamma)).toFixed(1) : p.vswr.toFixed(1),
      };
    }
    const squint = p !== null && Math.floor(10 * r.max_directivity_dbi + 0.5) > Math.floor(10 * r.directivity_dbi + 0.5);
    const m = p === null ? null : p.matched;
    return {
      error: sentence(symbols(flowing(r.model_error))),
      whyOpenEnd: r.why_open_end === null ? null : symbols(flowing(r.why_open_end)),
      gain: minus(r.directivity_dbi.toFixed(1)) + " dBi" + (r.realized_gain_dbi === null ? "" :
        " (realized " + minus(r.realized_gain_dbi.toFixed(1)) + " dBi with the probe's mismatch)"),
      peak: !squint ? null : minus(r.max_directivity_dbi.toFixed(1)) + " dBi, " + Math.abs(r.max_direction_deg).toFixed(0) +
        "° off the axis " + (r.max_direction_deg < 0 ? "away from" : "towards") + " the probe's side",
      frontToBack: p === null ? null : r.front_to_back_db === null ? "over 99" : minus(r.front_to_back_db.toFixed(0)),
      match: match,
      matched: m === null ? null : "drill at " + m.probe_to_back_mm.toFixed(0) + " mm, cut the probe to " +
        m.probe_length_mm.toFixed(0) + " mm" + (predicted ? ": S11 " + s11Words(m.s11_db, p.s11_floor_db) + " dB" :
          " (a start for the measured match, not a prediction of it)"),
      notPredicted: p === null || p.why_not_predicted === null ? null : symbols(flowing(p.why_not_predicted)).replace(/\.$/, ""),
    };
  }

  // The can's length the solver took, in words.
  function solvedLength(json) {
    return json.can_length === null ?
      mm(json.radiation.length_mm) + " long, " + json.radiation.length_reason + " (type yours as the can's length)" :
      mm(json.radiation.length_mm) + " long";
  }

  function showRadiation(json, plot) {
    const says = radiationSays(json);
    const r = json.radiation;
    const solved = r !== null && r.model === "moment method" && json.probe !== null;
    for (const element of document.querySelectorAll(".solved")) element.hidden = !solved;
    const degrees = (value) => value === null ? "over 180°" : value.toFixed(0) + "°";
    $("gain").textContent = r === null ? "" : solved ? says.gain : minus(r.directivity_dbi.toFixed(1)) + " dBi";
    $("beam").textContent = r === null ? "" : degrees(r.hpbw_e_deg) + " by " + degrees(r.hpbw_h_deg);
    const unmodelled = json.flare !== null && !json.flare.modelled;
    $("model").textContent = r === null ? (unmodelled ? symbols(flowing(json.flare.why_not_modelled)) : "") : solved ?
      "Gain, beam and match from a moment-method solution of the whole can, " + solvedLength(json) +
        ", with its wall and its probe. " + says.error +
        (json.flare !== null && json.flare.model_error !== null ? " " + symbols(flowing(json.flare.model_error)) : "") :
      [says.whyOpenEnd, "Gain and beam from the open-end model (" + says.error.replace(/\.$/, "") + ")."]
        .filter((words) => words !== null).join(" ");
    $("peak").textContent = solved && says.peak !== null ? says.peak : "";
    for (const element of [$("peak"), $("peak").previousElementSibling]) element.hidden = $("peak").textContent === "";
    const badge = $("match-badge");
    // Near the TE11 cutoff the model's impedance says nothing of the match,
    // and the badge says so rather than grade it.
    const unpredicted = solved && json.probe.match_predicted === false;
    badge.hidden = !solved || (says.match === null && !unpredicted);
    if (solved) {
      const grade = unpredicted ? "unknown" : cappedGrade(json, matchGrade(json.probe.s11_db));
      badge.className = "badge " + grade;
      badge.textContent = unpredicted ? "Match not predicted" : "Match " + grade + " · S11 " + (says.match ? says.match.s11 : "");
      $("front-to-back").textContent = says.frontToBack === null ? "" : says.frontToBack + " dB";
      // Which probe the impedance is of: the builder's, or the quarter-guide
      // start, whichever probe is recommended for drilling.
      $("match-name").textContent = "The " + json.probe.name + " at 50 Ω";
      $("match").textContent = unpredicted ? (says.notPredicted === null ? "" : says.notPredicted + ".") :
        says.match === null ? "" :
        "impedance " + says.match.impedance + ", S11 " + says.match.s11 + ", VSWR " + says.match.vswr;
      $("matched").textContent = says.matched === null ? "" : says.matched;
      $("grades").textContent = gradeWords();
      $("s1p-download").textContent = "Download " + fileName(json, "s1p");
    }
    const d = json.dish;
    // The flare that would do better, where the search found one.
    const flareWords = (dish) => dish.flare_suggestion === null ? "" : "; a flare would do better: its mouth " +
      dish.flare_suggestion.mouth_mm.toFixed(0) + " mm, " + dish.flare_suggestion.length_mm.toFixed(0) + " mm long, " +
      (100 * dish.flare_suggestion.aperture_efficiency).toFixed(0) + " % efficient, " +
      dish.flare_suggestion.gain_dbi.toFixed(1) + " dBi (type it as the flare)";
    $("dish-result").textContent = d === null ? "no dish given" : d.offset ?
      (100 * d.aperture_efficiency).toFixed(0) + " % efficient, " + d.gain_dbi.toFixed(1) + " dBi; open end " +
      d.focus_to_bottom_mm.toFixed(0) + " mm from the rim's bottom edge and " + d.focus_to_top_mm.toFixed(0) +
      " mm from its top edge, facing the point " + d.aim_from_bottom_mm.toFixed(0) +
      " mm up the straightedge; edge taper " + d.edge_taper_bottom_db.toFixed(1) + " / " +
      d.edge_taper_top_db.toFixed(1) + " / " + d.edge_taper_side_db.toFixed(1) + " dB (bottom / top / side)" +
      (d.can_too_broad ? "; the can is too broad: " + (100 * (1 - d.spillover_efficiency)).toFixed(0) +
        " % of its power spills past the rim" : "") +
      flareWords(d) :
      (100 * d.aperture_efficiency).toFixed(0) + " % efficient, " + d.gain_dbi.toFixed(1) + " dBi; open end " +
      d.focal_length_mm.toFixed(1) + " mm from the dish's centre; edge taper " + d.edge_taper_e_db.toFixed(1) +
      " / " + d.edge_taper_h_db.toFixed(1) + " dB; best f/D " + d.best_f_over_d.toFixed(2) + ", best can " +
      d.best_can_diameter_mm.toFixed(2) + " mm" + flareWords(d);
    const holder = $("pattern");
    holder.replaceChildren();
    if (plot) {
      // The program's own drawing, parsed as SVG and put in the page.
      const svg = new DOMParser().parseFromString(plot, "image/svg+xml").documentElement;
      holder.appendChild(document.importNode(svg, true));
    }
    $("pattern-figure").hidden = !plot;
    $("pattern-caption").textContent = "The beam in dB, " + (solved ? "as the moment method solves the whole can" :
      "as the open-end model gives it") + ": E plane blue, H plane red; with a dish, its rim.";
  }

  // The length given, where it is shorter than the minimum, in the
  // program's words: solved, what it gives against the minimum one; else
  // the length that does.
  function showLength(json) {
    const short = json.can_length !== null && json.can_length.too_short;
    $("length-note").textContent = short ? symbols(json.can_length.words) : "";
  }

  // The figures of the program's "Drill the hole X mm from the inner face
  // of the back; cut the probe to Y mm (inner wall to tip)", in its own
  // digits; null where the words hold none.
  function drillFigures(words) {
    const m = words.match(/Drill the hole ([0-9.]+) mm from the inner face of the back; cut the probe to ([0-9.]+) mm \(inner wall to tip\)\./);
    return m === null ? null : { toBack: m[1], length: m[2] };
  }

  // The probe to drill, large, as the program recommends it with the match
  // the page searched, and which probe it is; none for a can too narrow.
  function showRecommended(json) {
    const r = json.recommended_probe;
    const drill = r === null ? null : drillFigures(r.drill + ".");
    $("probe-to-back").textContent = drill === null ? "none" : drill.toBack + " mm";
    $("probe-length").textContent = drill === null ? "none" : drill.length + " mm";
    $("recommended-why").textContent = r === null ? "" : "This is " + symbols(flowing(r.reason_words)) + ".";
  }

  function show(figures, plot, parts, args) {
    shown = figures;
    shownParts = parts;
    shownArgs = args;
    showVerdict(figures);
    showServing(figures);
    showRecommended(figures);
    $("window").textContent = range(figures.single_mode_diameter_mm);
    $("recommended").textContent = range(figures.recommended_diameter_mm);
    $("can-length").textContent = mm(figures.min_can_length_mm, 1) +
      (figures.min_can_length_mm !== null && figures.min_can_length_rule ? " (" + figures.min_can_length_rule + ")" : "");
    // A figure the can does not have is left out, not shown as "none".
    for (const id of ["recommended", "window", "can-length"]) {
      const missing = $(id).textContent.startsWith("none");
      $(id).hidden = missing;
      $(id).previousElementSibling.hidden = missing;
    }
    const t = figures.tolerance;
    $("tolerance-range").textContent = t === null ? "no tolerance given" :
      t.modes.join(" or ") + (t.probe_to_back_mm === null ? "" : "; probe to back " + range(t.probe_to_back_mm));
    const carries = figures.mode !== "too narrow";
    for (const element of document.querySelectorAll(".radiating")) element.hidden = !carries;
    $("drawing-figure").hidden = !carries;
    $("template-box").hidden = !carries;
    if (carries) {
      drawCan(figures);
      $("template-download").textContent = "Download " + fileName(figures, "svg");
    }
    showPositions(figures);
    showRadiation(figures, carries ? plot : null);
    showLength(figures);
  }

  // The text report of the figures shown, in its box, while the box is
  // open: asked for when it opens, and anew after an edit while it is.
  async function showReport() {
    if (!$("report-box").open || shownArgs === null || reportFor === shownArgs) return;
    const args = shownArgs;
    const text = await window.cwcalcRun(["--check", "--match", ...args]);
    if (args !== shownArgs) return;  // the inputs changed meanwhile
    reportFor = args;
    $("report").textContent = text.stdout;
  }

  function hideAnswer(hidden) {
    for (const id of ["summary", "verdict", "result"]) $(id).hidden = hidden;
    if (hidden) $("serving").hidden = true;
  }

  // Where the program writes the beam's plot, in its own memory, beside the
  // JSON of the same run.
  const PLOT_FILE = "/tmp/pattern.svg";

  // A field that takes the focus (by Tab or Shift+Tab) under the answer
  // that stays at the top of the window comes out from under it: the
  // browser scrolls only a field outside the window.
  function clearOfAnswer(event) {
    const summary = $("summary");
    if (summary.hidden || !(summary.compareDocumentPosition(event.target) & Node.DOCUMENT_POSITION_FOLLOWING)) return;
    // Once the browser has scrolled the field into the window, if it had to.
    requestAnimationFrame(() => {
      if (document.activeElement !== event.target) return;
      const field = event.target.getBoundingClientRect();
      const answer = summary.getBoundingClientRect();
      if (field.top < answer.bottom && field.bottom > answer.top) window.scrollBy(0, field.top - answer.bottom - 8);
    });
  }

  // The page is busy from an edit until everything it computes for the
  // edit is shown (for assistive technology, and for scripts driving it).
  const busy = (mine, value) => { if (mine === generation) $("main").setAttribute("aria-busy", String(value)); };

  async function update() {
    const mine = ++generation;
    busy(mine, true);
    const problems = {};
    for (const id of ["diameter", "wall", "mhz", "tolerance", "length", "flare-mouth", "flare-length", "offset-height",
      "dish", "dish-value"]) {
      if (id === "wall" && $("measure").value === "inner") continue;
      if (id === "flare-length" && number("flare-mouth") === "") continue;
      if (id === "flare-mouth" || id === "flare-length") {
        const problem = fieldProblem(id);
        if (problem !== "" && !problems.flare) problems.flare = problem;
        continue;
      }
      if (id === "mhz" && !byFrequency()) continue;
      if ((id === "dish-value" || id === "offset-height") && number("dish") === "") continue;
      if (id === "offset-height" && !offsetDish()) continue;
      const problem = fieldProblem(id);
      if (problem !== "") problems[id === "dish-value" || id === "offset-height" ? "dish" : id] = problem;
    }
    // The optional parts go in only when their fields read well; a part the
    // program refuses is left out and refused beside its field, so that the
    // answer stays. The plot goes in too, and out again where the can has
    // no beam to plot.
    const parts = {
      tolerance: number("tolerance") !== "" && !problems.tolerance,
      length: number("length") !== "" && !problems.length,
      flare: number("flare-mouth") !== "" && !problems.flare,
      dish: number("dish") !== "" && !problems.dish,
    };
    let plotted = true;
    const refused = [];
    let result = null;
    let args = null;
    if (!problems.diameter && !problems.wall && !problems.mhz) {
      for (;;) {
        args = designArgs(parts);
        result = await window.cwcalcRun(["--json", "--match", ...(plotted ? ["--pattern=" + PLOT_FILE] : []), ...args],
          plotted ? [PLOT_FILE] : []);
        if (result.status === 0) break;
        const text = refusalText(result.stderr);
        const field = fieldOfRefusal(text, args);
        if (field === null && plotted) {
          plotted = false;
          continue;
        }
        refused.push([field, inPageWords(text, field)]);
        if (["tolerance", "length", "flare", "dish"].includes(field) && parts[field]) {
          parts[field] = false;
        } else {
          break;
        }
      }
    }
    const ok = result !== null && result.status === 0;
    if (mine !== generation) return;  // the inputs changed meanwhile
    clearMessages();
    for (const [field, words] of Object.entries(problems)) say(field, words);
    for (const [field, words] of refused) say(field, words);
    hideAnswer(!ok);
    if (!ok) {
      busy(mine, false);
      return;
    }
    const figures = JSON.parse(result.stdout);
    show(figures, plotted ? result.files[PLOT_FILE] : null, parts, args);
    $("report").textContent = "";
    await showReport();
    busy(mine, false);
  }

  // S11 across the band as a Touchstone file, saved under its name.
  async function downloadS1p() {
    $("s1p-message").textContent = "";
    const json = shown;
    const result = await window.cwcalcRun(["--s1p=-", ...designArgs(shownParts)]);
    if (result.status !== 0) {
      $("s1p-message").textContent = inPageWords(refusalText(result.stderr), null);
      return;
    }
    download(fileName(json, "s1p"), result.stdout, "text/plain");
  }

  // The dish's shape in another of its measures: f/D, depth at the centre
  // (D² / 16F) or focal length, from the dish's diameter; empty where the
  // fields do not give it.
  // The focal length behind the value last put in by a conversion, so that
  // switching on through the measures does not add up their roundings.
  let converted = { text: null, focal: 0 };

  function convertDishShape(from, to) {
    const diameter = Number(number("dish"));
    const value = Number(number("dish-value"));
    if (fieldProblem("dish") !== "" || number("dish") === "" || fieldProblem("dish-value") !== "" ||
        !(diameter > 0) || !(value > 0)) {
      return "";
    }
    const focal = $("dish-value").value === converted.text ? converted.focal :
      from === "fd" ? value * diameter : from === "focal" ? value : diameter * diameter / (16 * value);
    const result = to === "fd" ? focal / diameter : to === "focal" ? focal : diameter * diameter / (16 * focal);
    converted = { text: String(Number(result.toFixed(to === "fd" ? 3 : 1))), focal: focal };
    return converted.text;
  }

  // A file's name for the design and its kind (svg, s1p):
  // cwcalc-90mm-ch6.svg, cwcalc-38mm-ch100-5ghz.svg or
  // cwcalc-160mm-1420.405mhz.s1p.
  function fileName(json, kind) {
    const diameter = String(Number(json.diameter_mm.toFixed(2)));
    const where = json.channel === null ? json.frequency_mhz + "mhz" :
      "ch" + json.channel + (json.band === "2.4" ? "" : "-" + json.band + "ghz");
    return "cwcalc-" + diameter + "mm-" + where + "." + kind;
  }

  // The template as the program draws it for the inputs and the hole, or
  // null with the refusal shown beside the template's buttons.
  async function templateSvg() {
    $("hole-message").textContent = "";
    $("template-message").textContent = "";
    const problem = fieldProblem("hole");
    if (problem !== "") {
      $("hole-message").textContent = problem;
      return null;
    }
    const args = designArgs({ length: shownParts.length, hole: number("hole") !== "" });
    // The template draws the probe the page recommends: the page's run
    // searched the match, and so does the template's.
    const result = await window.cwcalcRun(["--template=-", "--match", ...args]);
    if (result.status !== 0) {
      const text = refusalText(result.stderr);
      const field = fieldOfRefusal(text, args);
      $(field === "hole" ? "hole-message" : "template-message").textContent = inPageWords(text, field);
      return null;
    }
    return result.stdout;
  }

  function download(name, text, type) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], { type: type }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
  }

  // Opens the template in a page of its own, at true size, with a button
  // that prints it and a link that saves it under its name.
  async function openTemplate() {
    const svg = await templateSvg();
    if (svg === null) return;
    const name = fileName(shown, "svg");
    const escape = (s) => s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/"/g, "&quot;");
    const href = URL.createObjectURL(new Blob([svg], { type: "image/svg+xml" }));
    const html = "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + escape(name) +
      "</title><style>body{margin:0;font:16px/1.4 system-ui,sans-serif}" +
      ".bar{padding:0.6rem 1rem;display:flex;gap:1rem;align-items:center;flex-wrap:wrap;background:#f6f8fa}" +
      "button,a{font:inherit;font-weight:600;padding:0.4rem 0.7rem;border:1px solid #d0d7de;border-radius:6px;" +
      "background:#fff;color:inherit;text-decoration:none;cursor:pointer}" +
      "svg{display:block}@page{margin:10mm}@media print{.bar{display:none}}</style></head><body>" +
      "<div class=\"bar\"><button id=\"print\" type=\"button\" onclick=\"print()\">Print</button>" +
      "<a id=\"save\" href=\"" + escape(href) + "\" download=\"" + escape(name) + "\">Download " + escape(name) +
      "</a><span>Print at 100 % (no fit to page); check the scale bar with a ruler.</span></div>" +
      svg.replace(/^<\?xml[^>]*>\s*/, "") + "</body></html>";
    const url = URL.createObjectURL(new Blob([html], { type: "text/html" }));
    window.open(url, "_blank");
  }

  async function downloadTemplate() {
    const svg = await templateSvg();
    if (svg !== null) download(fileName(shown, "svg"), svg, "image/svg+xml");
  }

  async function start() {
    await fillBands();
    fillChannels();
    for (const id of ["diameter", "unit", "channel", "mhz", "wall", "tolerance", "length", "flare-mouth",
      "flare-length", "dish", "dish-value", "offset-height"]) {
      $(id).addEventListener("input", update);
    }
    let shape = $("dish-shape").value;
    // An offset dish is given by its rim and its depth: the shape is the depth.
    $("dish-kind").addEventListener("input", () => {
      const offset = offsetDish();
      $("offset-height-row").hidden = !offset;
      $("offset-drawing").hidden = !offset;
      $("dish-label").textContent = offset ? "Rim's width, across (mm)" : "Dish diameter (mm)";
      if (offset && shape !== "depth") {
        $("dish-value").value = convertDishShape(shape, "depth");
        $("dish-shape").value = shape = "depth";
      }
      $("dish-shape").disabled = offset;
      update();
    });
    $("dish-shape").addEventListener("input", () => {
      $("dish-value").value = convertDishShape(shape, $("dish-shape").value);
      shape = $("dish-shape").value;
      update();
    });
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
    $("hole").addEventListener("input", () => { $("hole-message").textContent = fieldProblem("hole"); });
    $("template").addEventListener("click", openTemplate);
    $("template-download").addEventListener("click", (event) => { event.preventDefault(); downloadTemplate(); });
    $("template-download").href = "#";
    $("s1p-download").addEventListener("click", (event) => { event.preventDefault(); downloadS1p(); });
    document.addEventListener("focusin", clearOfAnswer);
    $("report-box").addEventListener("toggle", showReport);
    window.addEventListener("resize", () => { if (shown !== null && shown.mode !== "too narrow") drawCan(shown); });
    await update();
    document.body.dataset.ready = "true";
  }

  start();
})();
