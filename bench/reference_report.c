/* The yardstick for cwcalc's cost per run: a plain C program that prints the
 * same report with printf and sscanf, linked dynamically against the C
 * library. bench/cost checks that its output matches cwcalc's. */
#include <math.h>
#include <stdio.h>

/* The index is the channel number itself, so slot 0 is only a filler and bg[6] is channel 6 at
   2437 MHz. */
static const double bg[15] = {0,    2412, 2417, 2422, 2427, 2432, 2437, 2442,
                              2447, 2452, 2457, 2462, 2467, 2472, 2484};
/* a_ch and a_mhz are read with the same index, so a row added to one needs its partner at the same
   place in the other, before the closing 0. */
static const int a_ch[17] = {34, 36, 38, 40, 42, 44, 46, 48, 52, 56, 60, 64, 149, 153, 157, 161, 0};
static const double a_mhz[17] = {5170, 5180, 5190, 5200, 5210, 5220, 5230, 5240, 5260,
                                 5280, 5300, 5320, 5745, 5765, 5785, 5805, 0};

/* Takes MHz and returns inches, or NaN when f is below c. A 100 mm can has a TE11 cutoff near 1757
   MHz, so 2437 MHz gives about 6.99 in. */
static double guide(double f, double c) {
    double ff = f * f;
    double cc = c * c;
    return 11802.85 / sqrt(ff - cc);
}

int main(int argc, char** argv) {
    double d = 0.0, f = 0.0;
    int ch = 0, i;
    printf("Quorvane Circular Waveguide Calculator V%s (%s %s)\n\n", CWCALC_VERSION, __DATE__, __TIME__);
    if (argc != 3) {
        printf("Usage: %s diameter channel\n", argv[0]);
        return 1;
    }
    sscanf(argv[1], "%lf", &d);
    sscanf(argv[2], "%d", &ch);
    if (ch > 0 && ch < 15) f = bg[ch];
    /* An f of 0.0 means not found yet, so the loop is skipped when bg already gave a frequency. */
    for (i = 0; f == 0.0 && a_ch[i] != 0; i++)
        if (a_ch[i] == ch) f = a_mhz[i];
    if (f == 0.0) {
        printf("invalid channel %d\n", ch);
        return 1;
    }
    double din = d / 25.4, te = 6917.26 / din, tm = 9034.85 / din;
    /* g is in inches but op is in mm, which is why the lines below convert them in opposite
       directions. */
    double g = guide(f, te), op = 299792458.0 / 1000.0 / f;
    printf("Waveguide diameter: %lf mm (%lf in)\n", d, din);
    printf("Channel: %d (%4.0lf MHz)\n", ch, f);
    printf("\n");
    printf("TE11 Cutoff (MHz): %lf\n", te);
    printf("TM01 Cutoff (MHz): %lf\n", tm);
    printf("Guide Wavelength (mm): %lf (%lf in)\n", g * 25.4, g);
    printf("Operating wavelength (mm): %lf (%lf in)\n", op, op / 25.4);
    printf("\n");
    printf("1/4 Guide Wavelength (probe to back) (mm): %lf (%lf in)\n", g / 4 * 25.4, g / 4);
    printf("Probe Length (mm): %lf (%lf in)\n", op / 4, op / 25.4 / 4);
    /* Unknown numbers have already returned, so below 15 means 1 to 14 here. */
    if (ch < 15) {
        printf("\nprobe pos (Ch1): %lf\n", guide(bg[1], te) * 25.4 / 4);
        printf("probe pos (Ch11): %lf\n", guide(bg[11], te) * 25.4 / 4);
        printf("probe pos (Ch14): %lf\n", guide(bg[14], te) * 25.4 / 4);
        printf("difference between Ch1-Ch11 (mm): %lf\n",
               (guide(bg[1], te) - guide(bg[11], te)) * 25.4 / 4);
    } else {
        printf("\n");
        for (i = 0; a_ch[i] != 0; i++)
            printf("probe pos (Ch%d): %lf\n", a_ch[i], guide(a_mhz[i], te) * 25.4 / 4);
    }
    return 0;
}
