# The demo picture: where the aircraft went and every camera location the
# module wrote (metres east and north of the start); the head and view angles
# over time, with the take-off roll marked (its ground turbulence shakes the
# view); and the zoom in the view record.
# gnuplot -e "dir='out/demo'" tools/demo-plot.gp
set terminal pngcairo size 1300,720 font "DejaVu Sans,10"
set output dir."/demo.png"
set multiplot title "Orbisight demo flight in the test host"

set origin 0.0, 0.0
set size 0.42, 0.95
set title "Aircraft path and camera locations"
set xlabel "metres east of the start"
set ylabel "metres north of the start"
set size ratio -1
set grid
set key bottom left
# A margin round the path: its first leg runs along the start's own line.
set offsets graph 0.05, graph 0.05, graph 0.05, graph 0.05
plot dir."/path.dat" using 2:3 with lines lw 2 lc rgb "#1f5fbf" title "aircraft", \
     dir."/camera.dat" using 2:3 with points pt 7 ps 0.6 lc rgb "#d04010" title "camera location written"

unset offsets
set origin 0.42, 0.30
set size 0.58, 0.65
set title "Head and view angles"
set size noratio
set xlabel ""
set ylabel "degrees"
set key below horizontal
# At least -10 to 10, so that a flight without head motion still draws.
stats dir."/head.dat" using 2 name "A" nooutput
stats dir."/head.dat" using 3 name "B" nooutput
stats dir."/head.dat" using 4 name "C" nooutput
stats dir."/head.dat" using 1 name "T" nooutput
lo = A_min < B_min ? A_min : B_min
lo = lo < C_min ? lo : C_min
hi = A_max > B_max ? A_max : B_max
hi = hi > C_max ? hi : C_max
ylo = lo < -10 ? lo - 8 : -10
yhi = hi > 10 ? hi + 5 : 10
set yrange [ylo : yhi]
set xrange [T_min : T_max]
band = (yhi - ylo) * 0.03
plot dir."/head.dat" using 1:(ylo):($9 > 0 ? ylo + band : ylo) with filledcurves lc rgb "#d8d8d8" \
         title "take-off roll (ground turbulence)", \
     dir."/head.dat" using 1:2 with lines lw 2 lc rgb "#1f8f3f" title "head heading (record +0x90)", \
     dir."/head.dat" using 1:3 with lines lw 1 lc rgb "#7f3fbf" title "view rotation heading", \
     dir."/head.dat" using 1:4 with lines lw 1 lc rgb "#bf7f00" title "view rotation pitch (+ down)", \
     dir."/head.dat" using 1:8 with lines lw 1 lc rgb "#3f9fbf" title "view rotation bank", \
     dir."/tracker.dat" using 1:2 with lines dt 2 lw 1.5 lc rgb "#d03030" title "head tracker yaw sent"

set origin 0.42, 0.0
set size 0.58, 0.30
set title "Zoom (record +0x2E / 64)"
set xlabel "seconds"
set ylabel "zoom"
set key off
stats dir."/head.dat" using 7 name "Z" nooutput
set yrange [(Z_min > 0.5 ? 0.5 : Z_min - 0.1) : Z_max + 0.3]
plot dir."/head.dat" using 1:7 with steps lw 2 lc rgb "#1f5fbf"
unset multiplot
