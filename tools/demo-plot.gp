# The demo picture: where the aircraft went and every camera location the
# module wrote (metres east and north of the start; a scripted jump, such as
# the move to short final, is a gap, not a leg); the cockpit's head and view
# angles over time (relative to the aircraft, in cockpit views only), with the
# walking pilot's compass heading on an axis of its own and the take-off roll
# marked (its ground turbulence shakes the view), and the phases of the look
# into the turn and the level horizon marked beside the aircraft's bank (the
# head turns toward the lower wing; it rolls against the bank); the eye's offset against the
# aircraft's accelerations (g-force and the touchdown bump), with the phases of
# the neck (the eye swings as the head turns) and of the lean, the duck and the
# cockpit's box marked on both timelines; and the zoom in
# the view record when the flight changes it. The right-hand panels share one
# timeline, at the same place in each, under which run-demo.sh puts the
# recorded sound.
# gnuplot -e "dir='out/demo'" tools/demo-plot.gp
set terminal pngcairo size 1300,960 font "DejaVu Sans,10"
set output dir."/demo.png"
set datafile missing "nan"

stats dir."/head.dat" using 7 name "Z" nooutput
zoom_moves = Z_max - Z_min > 0.001

set multiplot title "Orbisight demo flight in the test host"

set origin 0.0, 0.0
set size 0.42, 0.96
set title "Aircraft path and camera locations"
set xlabel "metres east of the start"
set ylabel "metres north of the start"
set size ratio -1
set grid
set key bottom left
# A margin round the path: its first leg runs along the start's own line.
set offsets graph 0.05, graph 0.05, graph 0.05, graph 0.05
plot dir."/path.dat" using 2:3 with lines lw 2 lc rgb "#1f5fbf" title "aircraft (a gap where it is moved)", \
     dir."/camera.dat" using 2:3 with points pt 7 ps 0.6 lc rgb "#d04010" title "camera location written", \
     dir."/eye.dat" using 2:3 with lines lw 2 lc rgb "#20a040" title "walker and free camera eye"
unset offsets
set size noratio

# The timeline panels: their axes at the same place across the picture
# (run-demo.sh places the recorded sound's spectrogram under them to match:
# from 613 px to 1215 px of the 1300).
set lmargin at screen 0.4716
set rmargin at screen 0.935
stats dir."/head.dat" using 1 name "T" nooutput
set xrange [T_min : T_max]
angles_bottom = zoom_moves ? 0.48 : 0.42
motion_bottom = zoom_moves ? 0.20 : 0.02

set origin 0.42, angles_bottom
set size 0.58, 0.96 - angles_bottom
set title "Cockpit head and view angles (relative to the aircraft), the walker's heading"
set xlabel ""
set ylabel "degrees (cockpit)"
set key below horizontal
# At least -10 to 10, so that a flight without head motion still draws.
stats dir."/head.dat" using 2 name "A" nooutput
stats dir."/head.dat" using 3 name "B" nooutput
stats dir."/head.dat" using 4 name "C" nooutput
lo = A_min < B_min ? A_min : B_min
lo = lo < C_min ? lo : C_min
hi = A_max > B_max ? A_max : B_max
hi = hi > C_max ? hi : C_max
ylo = lo < -10 ? lo - 8 : -10
yhi = hi > 10 ? hi + 5 : 10
set yrange [ylo : yhi]
# The walker's compass heading, turned on through north rather than wrapped.
set y2label "degrees (walker, compass)"
set y2tics 90 nomirror
set ytics nomirror
set y2range [-10 : 370]
band = (yhi - ylo) * 0.03
plot dir."/head.dat" using 1:(ylo):($9 > 0 ? ylo + band : ylo) with filledcurves lc rgb "#d8d8d8" \
         title "rolling on the runway (ground turbulence)", \
     dir."/head.dat" using 1:(yhi):($11 > 0 ? yhi - band : yhi) with filledcurves lc rgb "#f0c0c0" \
         title "look into the turn (phase)", \
     dir."/head.dat" using 1:(yhi):($12 > 0 ? yhi - band : yhi) with filledcurves lc rgb "#c0d8f0" \
         title "level horizon (phase)", \
     dir."/head.dat" using 1:(yhi):($14 > 0 ? yhi - band : yhi) with filledcurves lc rgb "#c8e8c0" \
         title "neck (phase)", \
     dir."/head.dat" using 1:(yhi):($15 > 0 ? yhi - band : yhi) with filledcurves lc rgb "#e8d8a8" \
         title "lean, duck, cockpit box (phases)", \
     dir."/head.dat" using 1:(($11 > 0 || $12 > 0) ? $13 : 1/0) with lines dt 3 lw 1.5 lc rgb "#404040" \
         title "aircraft bank (+ left wing down), in those phases", \
     dir."/head.dat" using 1:2 with lines lw 2 lc rgb "#1f8f3f" title "head heading (record +0x90)", \
     dir."/head.dat" using 1:3 with lines lw 1 lc rgb "#7f3fbf" title "view rotation heading", \
     dir."/head.dat" using 1:4 with lines lw 1 lc rgb "#bf7f00" title "view rotation pitch (+ down)", \
     dir."/head.dat" using 1:8 with lines lw 1 lc rgb "#3f9fbf" title "view rotation bank", \
     dir."/tracker.dat" using 1:2 with lines dt 2 lw 1.5 lc rgb "#d03030" title "head tracker yaw sent", \
     dir."/head.dat" using 1:10 axes x1y2 with lines lw 2 lc rgb "#404040" title "walker heading (right axis)"
unset y2label
unset y2tics
set ytics mirror

set origin 0.42, motion_bottom
set size 0.58, angles_bottom - motion_bottom
set title "Eye offset (feet) against the aircraft's acceleration (g beyond 1 g), on its axes"
set xlabel (zoom_moves ? "" : "seconds")
set ylabel "feet, g"
set key below horizontal
# The touchdowns' one-frame spikes of several g go off the top and bottom; the
# top leaves room for the eye stopped at the box's front face (1.48 ft).
set yrange [-1.2:1.7]
mband = 2.9 * 0.03
plot dir."/head.dat" using 1:(1.7):($14 > 0 ? 1.7 - mband : 1.7) with filledcurves lc rgb "#c8e8c0" notitle, \
     dir."/head.dat" using 1:(1.7):($15 > 0 ? 1.7 - mband : 1.7) with filledcurves lc rgb "#e8d8a8" notitle, \
     dir."/motion.dat" using 1:5 with lines lw 1 lc rgb "#b0d0a0" title "acceleration right", \
     dir."/motion.dat" using 1:7 with lines lw 1 lc rgb "#f0a060" title "acceleration forward", \
     dir."/motion.dat" using 1:6 with lines lw 1 lc rgb "#90b0e0" title "acceleration up", \
     dir."/motion.dat" using 1:2 with lines lw 2 lc rgb "#2f8f2f" title "eye right", \
     dir."/motion.dat" using 1:4 with lines lw 2 lc rgb "#c04000" title "eye forward", \
     dir."/motion.dat" using 1:3 with lines lw 2 lc rgb "#1f3f9f" title "eye up"

if (zoom_moves) {
  set origin 0.42, 0.0
  set size 0.58, 0.20
  set title "Zoom (record +0x2E / 64)"
  set xlabel "seconds"
  set ylabel "zoom"
  set key off
  set yrange [(Z_min > 0.5 ? 0.5 : Z_min - 0.1) : Z_max + 0.3]
  plot dir."/head.dat" using 1:7 with steps lw 2 lc rgb "#1f5fbf"
}
unset multiplot
