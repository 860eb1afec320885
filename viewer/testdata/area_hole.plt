vorka-Linara (1.0)A
Fl„che mit Loch
10.000000 8.000000
1
1001
®Q5-ORVA - Konturenplot¯
0

*TABLES
-colors 2
 1 255 0 0
 2 0 0 255
-pens 2
 0 0.25 0
 7 0.10 2
-linetypes 1
 0 0 0
-fonts 1
 0 ®  0.45 cm      ¯ 0 0 4.5 1.0 1.0 0.0 1
-fillings 1
  3  55 2  0 1.0 1 0  2 1.0 2 0
-coordinates 1
0 ®Bauteil¯ 100.000000 0  2.000000  1.000000  0 0 1  0 0 1
-layers 2
0  ®Kontur¯ 1 1 ®Konturen¯
2  ®Text¯ 1 1 ®Beschriftung¯
*EOT

*ENTITIES
-setlayer 0
-setcoorsys 0
-opengroup
-area / 1 3
    4  0 ( / ( @1 0.000000 0.000000 ) #2 7 0 1 0 )
       0 ( / ( @2 6.000000 0.000000 ) #3 7 0 1 0 )
       0 ( / ( @3 6.000000 6.000000 ) #4 7 0 1 0 )
       0 ( / ( @4 0.000000 6.000000 ) #1 7 0 1 0 )
    4  0 ( / ( @5 2.000000 2.000000 ) #6 7 0 1 0 )
       0 ( / ( @6 4.000000 2.000000 ) #7 7 0 1 0 )
       0 ( / ( @7 4.000000 4.000000 ) #8 7 0 1 0 )
       0 ( / ( @8 2.000000 4.000000 ) #5 7 0 1 0 )
-closegroup
-setlayer 2
-setcoorsys -1
-text / 1 10 0 0 1 1 1.000000 7.500000 0.0 1.3 0.0 0.0
 ®Gr”áe <1>¯
*EOI

