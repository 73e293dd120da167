Shader "Hidden/BlitCopy" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
}
SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off Fog { Mode Off }
        BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord }
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying mediump vec2 xlv_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying mediump vec2 xlv_TEXCOORD0;
void main()
{
    gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0);
}
#endif
"
            }
        }
    }
}
SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off Fog { Mode Off }
        BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord }
        SetTexture [_MainTex] { combine texture }
    }
}
Fallback Off
}
