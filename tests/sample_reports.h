// Sample classic reports, after the banner and its blank line, as the
// calculator has always printed them; every test that checks a whole
// report uses these.
#pragma once

namespace cwcalc_test {

// cwcalc 90 6: a good 2.4 GHz can.
inline constexpr const char* REPORT_90MM_CH6 = R"(Waveguide diameter: 90.000000 mm (3.543307 in)
Channel: 6 (2437 MHz)

TE11 Cutoff (MHz): 1952.204489
TM01 Cutoff (MHz): 2549.835444
Guide Wavelength (mm): 205.517308 (8.091233 in)
Operating wavelength (mm): 123.017012 (4.843189 in)

1/4 Guide Wavelength (probe to back) (mm): 51.379327 (2.022808 in)
Probe Length (mm): 30.754253 (1.210797 in)

probe pos (Ch1): 52.908531
probe pos (Ch11): 49.961605
probe pos (Ch14): 48.795807
difference between Ch1-Ch11 (mm): 2.946926
)";

// cwcalc 76.2 36: a 3-inch can at 5 GHz (multimode there).
inline constexpr const char* REPORT_76MM_CH36 = R"(Waveguide diameter: 76.200000 mm (3.000000 in)
Channel: 36 (5180 MHz)

TE11 Cutoff (MHz): 2305.753333
TM01 Cutoff (MHz): 3011.616667
Guide Wavelength (mm): 64.630993 (2.544527 in)
Operating wavelength (mm): 57.874992 (2.278543 in)

1/4 Guide Wavelength (probe to back) (mm): 16.157748 (0.636132 in)
Probe Length (mm): 14.468748 (0.569636 in)

probe pos (Ch34): 16.196752
probe pos (Ch36): 16.157748
probe pos (Ch38): 16.118951
probe pos (Ch40): 16.080357
probe pos (Ch42): 16.041966
probe pos (Ch44): 16.003776
probe pos (Ch46): 15.965785
probe pos (Ch48): 15.927991
probe pos (Ch52): 15.852989
probe pos (Ch56): 15.778756
probe pos (Ch60): 15.705281
probe pos (Ch64): 15.632551
probe pos (Ch149): 14.243302
probe pos (Ch153): 14.184460
probe pos (Ch157): 14.126141
probe pos (Ch161): 14.068336
)";

// cwcalc 50 1: too narrow for 2.4 GHz; every guide figure is NaN, printed
// without a sign whatever the processor, while the free-space figures stay.
inline constexpr const char* REPORT_50MM_CH1 = R"(Waveguide diameter: 50.000000 mm (1.968504 in)
Channel: 1 (2412 MHz)

TE11 Cutoff (MHz): 3513.968080
TM01 Cutoff (MHz): 4589.703800
Guide Wavelength (mm): nan (nan in)
Operating wavelength (mm): 124.292064 (4.893388 in)

1/4 Guide Wavelength (probe to back) (mm): nan (nan in)
Probe Length (mm): 31.073016 (1.223347 in)

probe pos (Ch1): nan
probe pos (Ch11): nan
probe pos (Ch14): nan
difference between Ch1-Ch11 (mm): nan
)";

}  // namespace cwcalc_test
