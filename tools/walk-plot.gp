# The walk picture: the walking pilot's path over the outlines of the scenery
# objects (metres east and north of the aircraft), and its eye altitude along
# the way against the height of the ground or roof under its feet.
# gnuplot -e "dir='out/demo/walk'" tools/walk-plot.gp
set terminal pngcairo size 1300,680 font "DejaVu Sans,10"
set output dir."/walk.png"

# The map shows all of the walk and every object with its label, whatever
# the scenario's layout: the ranges come from the data, 3 m round it.
stats dir."/walk.dat" using 2:3 name "W" nooutput
stats dir."/objects.dat" using 1:2 name "O" nooutput
stats dir."/labels.dat" using 1:2 name "L" nooutput
stats dir."/walk.dat" using 4 name "E" nooutput
stats dir."/walk.dat" using 5 name "S" nooutput
min(a, b) = a < b ? a : b
max(a, b) = a > b ? a : b
xlo = min(min(W_min_x, O_min_x), min(L_min_x, 0)) - 3
xhi = max(max(W_max_x, O_max_x), max(L_max_x, 0)) + 3
ylo = min(min(W_min_y, O_min_y), min(L_min_y, 0)) - 3
yhi = max(max(W_max_y, O_max_y), max(L_max_y, 0)) + 3
if (system("grep -c '^[-0-9]' ".dir."/broken.dat") + 0 > 0) {
  stats dir."/broken.dat" using 1:2 name "B" nooutput
  xlo = min(xlo, B_min_x - 3); xhi = max(xhi, B_max_x + 3)
  ylo = min(ylo, B_min_y - 3); yhi = max(yhi, B_max_y + 3)
}

set multiplot title "Orbisight walking pilot in the test host"

set origin 0.0, 0.0
set size 0.45, 0.95
set title "Path of the walker over the scenery"
set xlabel "metres east of the aircraft"
set ylabel "metres north of the aircraft"
set size ratio -1
set grid
# Below the map, so that no legend mark sits among the objects like one of them.
set key below horizontal
set bmargin 6
set xrange [xlo:xhi]
set yrange [ylo:yhi]
set label 1 "aircraft" at 0, -2.5 center font ",9" tc rgb "#d04010"
plot dir."/objects.dat" using 1:2 with lines lw 1.5 lc rgb "#7f7f7f" title "scenery objects", \
     dir."/broken.dat" using 1:2 with lines lw 1 dt 2 lc rgb "#bf3f3f" title "a damaged object", \
     dir."/labels.dat" using 1:2:3 with labels font ",9" tc rgb "#404040" notitle, \
     dir."/walk.dat" using 2:3 with lines lw 2 lc rgb "#1f5fbf" title "walker", \
     "+" using (0):(0) with points pt 9 ps 2.5 lc rgb "#d04010" notitle
unset label 1

set origin 0.45, 0.0
set size 0.55, 0.95
set size noratio
set title "Eye altitude and the surface under the feet"
set xlabel "seconds"
set ylabel "metres above sea level"
set key inside top right
set autoscale x
set yrange [min(E_min, S_min) - 2 : max(E_max, S_max) + 4]
plot dir."/walk.dat" using 1:5 with steps lw 1.5 lc rgb "#7f7f7f" title "ground or roof height", \
     dir."/walk.dat" using 1:4 with lines lw 2 lc rgb "#1f5fbf" title "eye (1.7 m above the feet; 0.75 crouching)"
unset multiplot
