% Outside air temperature of transient.DAT, step-wise constant (function 1).
% time  value (degrees C); times as seconds or as time strings (d h m s).
0      0
6h    -5
12h    5
18h    2
1d     0
