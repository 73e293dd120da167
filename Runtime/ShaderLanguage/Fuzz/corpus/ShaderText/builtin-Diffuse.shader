Shader "Diffuse" {
Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
}
SubShader {
    Tags { "RenderType" = "Opaque" }
    LOD 200
    Pass {
        Tags { "LightMode" = "Vertex" }
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform lowp vec4 glstate_lightmodel_ambient;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_LIGHT;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_LIGHT = glstate_lightmodel_ambient.rgb * 2.0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_LIGHT;
void main()
{
    lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
    gl_FragColor = vec4(c.rgb * xlv_LIGHT, c.a);
}
#endif
"
            }
        }
    }
}
SubShader {
    Tags { "RenderType" = "Opaque" }
    LOD 100
    Pass {
        Tags { "LightMode" = "Vertex" }
        Material { Diffuse [_Color] Ambient [_Color] }
        Lighting On
        SetTexture [_MainTex] { combine texture * primary Double, texture * primary }
    }
}
Fallback Off
}
