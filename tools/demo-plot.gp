# The demo picture: where the aircraft went and every camera location the
# module wrote (metres east and north of the start), and the head angles over time.
# gnuplot -e "dir='out/demo'" tools/demo-plot.gp
set terminal pngcairo size 1200,600 font "DejaVu Sans,10"
set output dir."/demo.png"
set multiplot layout 1,2 title "Orbisight demo flight in the test host"

set title "Aircraft path and camera locations"
set xlabel "metres east of the start"
set ylabel "metres north of the start"
set size ratio -1
set grid
set key bottom left
plot dir."/path.dat" using 2:3 with lines lw 2 lc rgb "#1f5fbf" title "aircraft", \
     dir."/camera.dat" using 2:3 with points pt 7 ps 0.6 lc rgb "#d04010" title "camera location written"

set title "Head and view angles"
set size noratio
set xlabel "seconds"
set ylabel "degrees"
set key below horizontal
# At least -10 to 10, so that a flight without head motion still draws.
stats dir."/head.dat" using 2 name "A" nooutput
stats dir."/head.dat" using 3 name "B" nooutput
stats dir."/head.dat" using 4 name "C" nooutput
lo = A_min < B_min ? A_min : B_min
lo = lo < C_min ? lo : C_min
hi = A_max > B_max ? A_max : B_max
hi = hi > C_max ? hi : C_max
set yrange [(lo < -10 ? lo - 5 : -10) : (hi > 10 ? hi + 5 : 10)]
plot dir."/head.dat" using 1:2 with lines lw 2 lc rgb "#1f8f3f" title "head heading (record +0x90)", \
     dir."/head.dat" using 1:3 with lines lw 1 lc rgb "#7f3fbf" title "view rotation heading", \
     dir."/head.dat" using 1:4 with lines lw 1 lc rgb "#bf7f00" title "view rotation pitch (+ down)"
unset multiplot
