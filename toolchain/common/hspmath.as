; hspmath.as : mathematical constants and functions for HSP3 scripts.
; Written for MorsiloStudio's own compiler and runtime from the language's documentation.
; deg2rad and rad2deg are the language's own functions here.

#ifndef __hspmath__
#define global __hspmath__

; Constants of mathematics.
#define global M_E 2.7182818284590452354
#define global M_LOG2E 1.4426950408889634074
#define global M_LOG10E 0.43429448190325182765
#define global M_LN2 0.69314718055994530942
#define global M_LN10 2.30258509299404568402
#define global M_SQRTPI 1.77245385090551602729
#define global M_SQRT2 1.41421356237309504880
#define global M_SQRT3 1.73205080756887729352

; The limits of real numbers (doubles) and integers.
#define global DBL_DIG 15
#define global DBL_EPSILON 2.2204460492503131e-16
#define global DBL_MANT_DIG 53
#define global DBL_MAX 1.7976931348623157e+308
#define global DBL_MAX_10_EXP 308
#define global DBL_MAX_EXP 1024
#define global DBL_MIN 2.2250738585072014e-308
#define global DBL_MIN_10_EXP (-307)
#define global DBL_MIN_EXP (-1021)
#define global INT_DIGIT 32
#define global INT_DIGIT10 9
#define global INT_MAX 2147483647
#define global INT_MIN (-2147483647 - 1)

; Powers and logarithms.
#define global ctype pow(%1, %2) powf(%1, %2)
#define global ctype log10(%1) (logf(%1) / logf(10))
#define global ctype log2(%1) (logf(%1) / logf(2))

; Inverse and hyperbolic trigonometry (angles in radians); atan(y, x) is the angle of (x, y).
#define global ctype asin(%1) atan(%1, sqrt(1.0 - double(%1) * (%1)))
#define global ctype acos(%1) atan(sqrt(1.0 - double(%1) * (%1)), %1)
#define global ctype sinh(%1) ((expf(%1) - expf(-(%1))) / 2)
#define global ctype cosh(%1) ((expf(%1) + expf(-(%1))) / 2)
#define global ctype tanh(%1) ((expf(%1) - expf(-(%1))) / (expf(%1) + expf(-(%1))))
#define global ctype asinh(%1) logf(%1 + sqrt(double(%1) * (%1) + 1))
#define global ctype acosh(%1) logf(%1 + sqrt(double(%1) * (%1) - 1))
#define global ctype atanh(%1) (logf((1.0 + (%1)) / (1.0 - (%1))) / 2)

; Tests of real numbers: 1 or 0.
#define global ctype isfinite(%1) (absf(%1) <= DBL_MAX)
#define global ctype isnan(%1) (double(%1) != double(%1))

; Signs and rounding. sgn gives an int; the others give a real number.
#define global ctype sgn(%1) (((%1) > 0) - ((%1) < 0))
#define global ctype fsgn(%1) (double((%1) > 0) - ((%1) < 0))
#define global ctype intf(%1) double(int(%1))
#define global ctype round(%1) double(int(double(%1) + 0.5 - (double(%1) < 0)))
#define global ctype floor(%1) (intf(%1) - (double(%1) < intf(%1)))
#define global ctype ceil(%1) (intf(%1) + (double(%1) > intf(%1)))
#define global ctype fmod(%1, %2) (double(%1) \ (%2))

; The distance between two points, each an array of x and y.
#define global ctype distance2(%1, %2) sqrt(powf(%2(0) - %1(0), 2) + powf(%2(1) - %1(1), 2))

#endif
