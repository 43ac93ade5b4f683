#ifndef BODEPLOT_FREQUENCYRESPONSESETTINGS_H
#define BODEPLOT_FREQUENCYRESPONSESETTINGS_H

// The frequency grid of a Bode model: pointCount logarithmically spaced
// frequencies from minFrequency to maxFrequency (Hz). The two flags choose the
// arrays that the PID model computes; the other models always compute both.
struct FrequencyResponseSettings
{
    double minFrequency = 0.0;
    double maxFrequency = 0.0;
    int pointCount = 0;
    bool computeMagnitude = false;
    bool computePhase = false;
};

#endif // BODEPLOT_FREQUENCYRESPONSESETTINGS_H
