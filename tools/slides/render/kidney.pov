// Kidney cam and roller yoke drive: one slide of the loop, chosen by Frame (0 to 23).
// Lengths in millimetres. The cam turns about the z axis; the yoke slides along x.
// Poses and the cam outline come from cam_profile.inc, written by cam-profile.
#version 3.7;

#include "cam_profile.inc"

#ifndef (Frame)
  #declare Frame = 0;
#end
#declare Theta = CamAngleDeg[Frame];
#declare S = YokeOffset[Frame];

global_settings { assumed_gamma 1.0 max_trace_level 6 }

background { rgb 0 }

// Only the mechanism should catch the eye: the shifted look-at keeps it centred in the part of
// the slide that the viewer window shows (its right and bottom edges are cut off).
camera {
  perspective
  location <-60, 400, -900>
  look_at <226, -12, 20>
  right x * SlideWidth / SlideHeight
  angle 50
}

light_source {
  <-700, 900, -1100>
  color rgb <1.0, 0.97, 0.92> * 1.25
  area_light <160, 0, 0>, <0, 160, 0>, 4, 4
  adaptive 1
  circular
  orient
}
light_source { <1100, 350, -500> color rgb <0.80, 0.86, 1.0> * 0.55 }
light_source { <200, -500, -700> color rgb 0.22 shadowless }

// Something for the metal to mirror that the camera never sees directly: dark below, a soft
// bright band above, so polished parts read as polished against the black background.
sphere {
  0, 6000
  hollow
  no_image
  no_shadow
  pigment {
    gradient y
    color_map {
      [0.00 rgb 0.00]
      [0.48 rgb 0.02]
      [0.58 rgb 0.35]
      [0.75 rgb 0.80]
      [1.00 rgb 0.25]
    }
    scale 12000
    translate -6000 * y
  }
  finish { emission 1 diffuse 0 }
}

#declare PolishedSteel = texture {
  pigment { rgb <0.60, 0.62, 0.66> }
  finish {
    ambient 0 diffuse 0.35 brilliance 2
    specular 0.9 roughness 0.004 metallic
    reflection { 0.30 metallic }
  }
}
#declare Chrome = texture {
  pigment { rgb <0.82, 0.84, 0.88> }
  finish {
    ambient 0 diffuse 0.25 brilliance 3
    specular 1.0 roughness 0.002 metallic
    reflection { 0.50 metallic }
  }
}
#declare BluedSteel = texture {
  pigment { rgb <0.26, 0.33, 0.48> }
  finish {
    ambient 0 diffuse 0.55 brilliance 1.5
    specular 0.6 roughness 0.01 metallic
    reflection { 0.12 metallic }
  }
}
#declare Brass = texture {
  pigment { rgb <0.86, 0.62, 0.24> }
  finish {
    ambient 0 diffuse 0.50 brilliance 2
    specular 0.8 roughness 0.006 metallic
    reflection { 0.20 metallic }
  }
}
#declare RedPaint = texture {
  pigment { rgb <0.55, 0.07, 0.05> }
  finish { ambient 0 diffuse 0.70 specular 0.35 roughness 0.03 }
}
#declare DarkIron = texture {
  pigment { rgb 0.03 }
  finish { ambient 0 diffuse 0.60 specular 0.25 roughness 0.05 }
}
#declare GreyCasting = texture {
  pigment { rgb <0.34, 0.36, 0.36> }
  finish { ambient 0 diffuse 0.70 specular 0.20 roughness 0.05 }
}

// ---- Fixed parts -------------------------------------------------------------------------

// Guide bar behind the yoke; the yoke's shoes run along it and the cam shaft bears in it.
#declare GuideBar = union {
  box { <-235, -30, 40>, <385, 30, 62> }
  cylinder { <0, 0, 36>, <0, 0, 40>, 26 }  // bearing boss
  texture { DarkIron }
}

// Cylinder sleeve for the piston, cut open at the front so the piston shows.
#declare SleeveAxis = <0, 0, 20>;
#declare Sleeve = difference {
  union {
    cylinder { SleeveAxis + <385, 0, 0>, SleeveAxis + <660, 0, 0>, 58 }
    cylinder { SleeveAxis + <372, 0, 0>, SleeveAxis + <398, 0, 0>, 66 }  // flange
  }
  cylinder { SleeveAxis + <360, 0, 0>, SleeveAxis + <680, 0, 0>, 47 }
  box { <420, -80, -60>, <640, 80, 20> }
  texture { GreyCasting }
}

// ---- Cam ---------------------------------------------------------------------------------

#declare Cam = union {
  object {
    CamOutline
    scale <1, 20, 1>
    translate -10 * y
    rotate -90 * x
  }
  cylinder { <0, 0, -18>, <0, 0, -10>, 24 }  // hub
  box { <-4, 20, -19>, <4, 26, -10> }  // key, so the turn reads at the shaft too
  cylinder { <0, 0, -22>, <0, 0, 40>, 12 }  // shaft
  texture { BluedSteel }
  rotate Theta * z
}

// ---- Yoke, rollers, rod and piston (all slide by S) --------------------------------------

#macro Roller(X)
  union {
    difference {
      cylinder { <X, 0, -9>, <X, 0, 9>, RollerRadius }
      cylinder { <X, 0, -10>, <X, 0, 10>, 6 }
      texture { Chrome }
    }
    cylinder { <X, 0, -13>, <X, 0, 26>, 6 texture { PolishedSteel } }  // pin
    cylinder { <X, 0, -15>, <X, 0, -12>, 9 texture { PolishedSteel } }  // pin head
  }
#end

#macro EndPlate(X)
  union {
    box { <X - 18, -176, 14>, <X + 18, 176, 26> }
    box { <X - 14, -38, 26>, <X + 14, 38, 40> }  // shoe on the guide bar
    texture { RedPaint }
  }
#end

#declare Yoke = union {
  EndPlate(-BaseRadius)
  EndPlate(BaseRadius)
  Roller(-BaseRadius)
  Roller(BaseRadius)
  // the two parallel rods
  cylinder { <-BaseRadius - 30, 160, 20>, <BaseRadius + 30, 160, 20>, 9 texture { PolishedSteel } }
  cylinder { <-BaseRadius - 30, -160, 20>, <BaseRadius + 30, -160, 20>, 9 texture { PolishedSteel } }
  // central rod to the piston
  cylinder { <BaseRadius + 18, 0, 20>, <BaseRadius + 345, 0, 20>, 13 texture { PolishedSteel } }
  // piston with its ring grooves
  difference {
    cylinder { <BaseRadius + 330, 0, 20>, <BaseRadius + 420, 0, 20>, 46 }
    #for (G, 0, 2)
      difference {
        cylinder { <BaseRadius + 392 + G * 9, 0, 20>, <BaseRadius + 396 + G * 9, 0, 20>, 47 }
        cylinder { <BaseRadius + 390 + G * 9, 0, 20>, <BaseRadius + 398 + G * 9, 0, 20>, 43 }
      }
    #end
    texture { Brass }
  }
  translate S * x
}

object { GuideBar }
object { Sleeve }
object { Cam }
object { Yoke }
