Shader "Test/Fixed" {
  Properties {
    [HideInInspector] _Color ("Main Color", Color) = (1, 0.5, 0, 1)
    _MainTex ("Base", 2D) = "white" { TexGen EyeLinear Matrix [_M] }
    _R ("R", Range(0, 2)) = 1.5
  }
  Category { ZWrite Off Blend SrcAlpha OneMinusSrcAlpha Cull Off
    SubShader { Tags { "Queue" = "Transparent" } LOD 100
      Pass { Name "base" Lighting On Material { Diffuse [_Color] Ambient (1,1,1,1) }
        Fog { Mode Linear Color (0,0,0,0) Range 0, 10 }
        Stencil { Ref 1 Comp Always Pass Replace }
        ColorMask RGB AlphaTest Greater [_Cutoff] Offset -1, -1
        SetTexture [_MainTex] { Combine texture * primary Double, texture ConstantColor [_Color] }
        SetTexture [_MainTex] { Combine previous lerp(texture alpha) constant }
      }
      GrabPass { "_Grab" }
      UsePass "Other/BASE"
    }
  }
  Fallback "Diffuse"
}
