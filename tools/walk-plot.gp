# The walk picture: the walking pilot's path over the outlines of the scenery
# objects (metres east and north of the aircraft), and its eye altitude along
# the way against the height of the ground or roof under its feet.
# gnuplot -e "dir='out/demo/walk'" tools/walk-plot.gp
set terminal pngcairo size 1300,620 font "DejaVu Sans,10"
set output dir."/walk.png"
set multiplot title "Orbisight walking pilot in the test host"

set origin 0.0, 0.0
set size 0.45, 0.95
set title "Path of the walker over the scenery"
set xlabel "metres east of the aircraft"
set ylabel "metres north of the aircraft"
set size ratio -1
set grid
set key top left
set xrange [-22:32]
set yrange [-26:26]
plot dir."/objects.dat" using 1:2 with lines lw 1.5 lc rgb "#7f7f7f" title "scenery objects", \
     dir."/broken.dat" using 1:2 with lines lw 1 dt 2 lc rgb "#bf3f3f" title "a broken object", \
     dir."/labels.dat" using 1:2:3 with labels font ",9" tc rgb "#404040" notitle, \
     dir."/walk.dat" using 2:3 with lines lw 2 lc rgb "#1f5fbf" title "walker", \
     "+" using (0):(0) with points pt 9 ps 2.5 lc rgb "#d04010" title "aircraft"

set origin 0.45, 0.0
set size 0.55, 0.95
set size noratio
set title "Eye altitude and the surface under the feet"
set xlabel "seconds"
set ylabel "metres above sea level"
set key top right
set autoscale x
set yrange [128:156]
plot dir."/walk.dat" using 1:5 with steps lw 1.5 lc rgb "#7f7f7f" title "ground or roof height", \
     dir."/walk.dat" using 1:4 with lines lw 2 lc rgb "#1f5fbf" title "eye (1.7 m above the feet; 0.75 crouching)"
unset multiplot
