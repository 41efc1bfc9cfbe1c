#pragma once
// The small graph live overrides and OSC are tried on: #1 Time; #2 Sin with Value <- Time,
// Amplitude animated (1 at 0 s, 3 at 1 s), Offset 0.5; #3 LightPass, whose shader inputs are texts
// and whose scene input holds no value (a program without the scene operators skips it).

namespace orvane::testing {

inline constexpr const char* kOverrideDocument =
    "operator { type: FinalOutput; }\n"
    "operator[] { type: Time; }\n"
    "operator[] { type: Sin;\n"
    "  input[1] { Amplitude: 2; track { after: 1; key { time: 0; value: 1; } key[] { time: 1; value: 3; } } }\n"
    "  input[4] { Offset: 0.5; }\n"
    "  connection { source: 1; sourceProp: \"FloatOut\"; target: 2; targetProp: \"Value\"; } }\n"
    "operator[] { type: LightPass; }\n";

}  // namespace orvane::testing
