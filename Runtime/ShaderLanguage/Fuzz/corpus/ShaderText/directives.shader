#line 99999999999999999999
#warning w
Shader "x" { SubShader { Pass { Program "xp" { } Program "vp" { } Program "vp" { } } } }