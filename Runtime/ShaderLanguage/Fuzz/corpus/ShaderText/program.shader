Shader "Test/Program" {
  SubShader { Pass {
    BindChannels { Bind "vertex", vertex Bind "color", color Bind "texcoord", texcoord0 }
    Program "vp" {
      SubProgram "gles " { Keywords { "A" } Bind "vertex" Vertex Vector 0 [_X] Matrix 1 [_M] 3
        SetTexture 0 [_MainTex] 2D 0 "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex; void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(1.0); }
#endif
" }
      SubProgram "opengl " { "skip" }
    }
    Program "fp" { SubProgram "gles " { "!!GLES" } }
  } }
}
