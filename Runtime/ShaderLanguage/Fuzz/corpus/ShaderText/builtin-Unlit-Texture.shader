Shader "Unlit/Texture" {
Properties {
    _MainTex ("Base (RGB)", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
    Pass {
        Tags { "LightMode" = "Always" }
        Lighting Off
        BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord }
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
varying mediump vec2 xlv_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying mediump vec2 xlv_TEXCOORD0;
void main()
{
    gl_FragColor = vec4(texture2D(_MainTex, xlv_TEXCOORD0).rgb, 1.0);
}
#endif
"
            }
        }
    }
}
SubShader {
    Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
    Pass {
        Tags { "LightMode" = "Always" }
        Lighting Off
        BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord }
        SetTexture [_MainTex] { combine texture }
    }
}
Fallback Off
}
