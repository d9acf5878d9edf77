#include "platform/sdl/Shaders.h"

namespace platform::sdl {

// ---- Interface: shapes with rounded corners and soft edges, images, signed-distance text ----

const char* const Shaders::kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec2 aHalf;
layout(location = 4) in vec4 aShape; // radius, softness (text: edge threshold), mode, ring thickness
layout(location = 5) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec2 vLocal;
out vec2 vHalf;
out vec4 vShape;
out vec4 vColor;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vHalf = aHalf;
    vShape = aShape;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

const char* const Shaders::kUiFragment = R"(
in vec2 vUv;
in vec2 vLocal;
in vec2 vHalf;
in vec4 vShape;
in vec4 vColor;
uniform sampler2D uImage;
uniform sampler2D uFont;
uniform sampler2D uFontBold;
layout(location = 0) out vec4 fragColor;

// Signed distance to a rounded rectangle centred on the origin.
float RoundedBox(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - (halfSize - vec2(radius));
    return length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - radius;
}

void main() {
    vec4 c = vColor;
    float mode = vShape.z;
    if (mode > 1.5) {
        float dist = mode > 2.5 ? texture(uFontBold, vUv).r : texture(uFont, vUv).r;
        float w = max(fwidth(dist) * 0.7, 0.001);
        c.a *= smoothstep(vShape.y - w, vShape.y + w, dist);
    } else {
        if (mode > 0.5) c *= texture(uImage, vUv);
        if (vHalf.x > 0.0) {
            float d = RoundedBox(vLocal, vHalf, vShape.x);
            if (vShape.w > 0.0) d = abs(d + vShape.w * 0.5) - vShape.w * 0.5;
            c.a *= clamp(0.5 - d / vShape.y, 0.0, 1.0);
        }
    }
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

// ---- Lit meshes: two-band toon light, hemisphere ambient, shadow map, rim, fog ----

const char* const Shaders::kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uMainTexST; // scale xy, offset zw
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadowPos;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(uNormalMatrix) * aNormal;
    vUv = aUv * uMainTexST.xy + uMainTexST.zw;
    vShadowPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

const char* const Shaders::kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadowPos;
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uLightDir;   // the way the light travels, normalised
uniform vec3 uLightColor; // colour times intensity
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec4 uFog;        // colour, mode (0 none, 1 linear, 2 exponential)
uniform vec2 uFogParams;  // linear: start, end; exponential: density
uniform vec3 uShadow;     // strength 0..1, texel size, depth bias
uniform float uReceiveShadows;
uniform float uUnlit;
layout(location = 0) out vec4 fragColor;

float ShadowLight() {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float t = uShadow.y;
    p.z -= uShadow.z;
    // Four hardware-filtered taps: a soft edge without a wide kernel.
    float s = texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * t, p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * t, p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * t, p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * t, p.z));
    return mix(1.0, s * 0.25, uShadow.x * uReceiveShadows);
}

void main() {
    vec4 tex = texture(uMainTex, vUv);
    vec4 albedo = uColor * tex;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(uCameraPos - vWorld);
    vec3 c;
    if (uUnlit > 0.5) {
        c = albedo.rgb;
    } else {
        float ndl = dot(n, -uLightDir);
        // Two bands with a narrow soft step between them: the cartoon look. The lit band shows
        // the albedo under the light's colour; the shade band shows it under the sky's ambient.
        float band = smoothstep(0.0, 0.06, ndl);
        float lit = band * ShadowLight();
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        c = albedo.rgb * mix(ambient, uLightColor, lit);
        // A thin rim lifts characters off the background.
        float rim = pow(1.0 - max(dot(n, toEye), 0.0), 4.0);
        c += albedo.rgb * rim * 0.3 * (0.4 + 0.6 * lit);
        // A small hard highlight.
        vec3 h = normalize(-uLightDir + toEye);
        c += uLightColor * 0.12 * step(0.97, max(dot(n, h), 0.0)) * lit;
    }
    c += uEmission;
    if (uFog.w > 0.5) {
        float dist = length(uCameraPos - vWorld);
        float keep = uFog.w > 1.5 ? exp(-uFogParams.x * dist)
                                  : (uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 0.001);
        c = mix(uFog.rgb, c, clamp(keep, 0.0, 1.0));
    }
    fragColor = vec4(c, albedo.a);
}
)";

// ---- Outline: the back faces pushed out along smoothed normals, a fixed width in pixels ----

const char* const Shaders::kOutlineVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec3 aOutlineNormal;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec2 uViewport;   // pixels
uniform float uWidth;     // pixels
void main() {
    vec4 clip = uViewProj * (uModel * vec4(aPos, 1.0));
    vec3 n = normalize(mat3(uNormalMatrix) * aOutlineNormal);
    vec2 dir = (uViewProj * vec4(n, 0.0)).xy;
    float len = length(dir);
    if (len > 1e-5) dir /= len;
    // Thinner far away, never wider than the width given.
    float w = uWidth * clamp(6.0 / max(clip.w, 0.001), 0.35, 1.0);
    clip.xy += dir * (2.0 * w / uViewport) * clip.w;
    gl_Position = clip;
}
)";

const char* const Shaders::kOutlineFragment = R"(
uniform vec4 uColor;
uniform vec3 uCameraPos;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// ---- Shadow map: depth only ----

const char* const Shaders::kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (uModel * vec4(aPos, 1.0)); }
)";

const char* const Shaders::kShadowFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// ---- Sky: one triangle over the screen at the far plane, a gradient along the view ray ----

const char* const Shaders::kSkyVertex = R"(
layout(location = 0) in vec2 aPos;
out vec2 vNdc;
void main() {
    vNdc = aPos;
    gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

const char* const Shaders::kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDir;     // towards the sun
uniform vec3 uSunColor;
uniform sampler2D uSkyTex;
uniform float uUseTex;
uniform float uExposure;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c;
    if (uUseTex > 0.5) {
        // Equirectangular: u around the up axis, v from the ground up.
        float u = atan(dir.x, dir.z) / 6.2831853 + 0.5;
        float v = asin(clamp(dir.y, -1.0, 1.0)) / 3.14159265 + 0.5;
        c = texture(uSkyTex, vec2(u, v)).rgb;
    } else {
        float y = dir.y;
        c = y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(y, 0.0, 1.0), 0.55))
                     : mix(uHorizon, uBottom, pow(clamp(-y, 0.0, 1.0), 0.4));
    }
    float sun = max(dot(dir, uSunDir), 0.0);
    c += uSunColor * (pow(sun, 600.0) * 2.0 + pow(sun, 12.0) * 0.12);
    fragColor = vec4(c * uExposure, 1.0);
}
)";

// ---- Effects: particles and trails, built on the CPU in world space ----

const char* const Shaders::kEffectVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const Shaders::kEffectFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec4 uTint;
uniform float uSoftDisc; // no texture: a round, soft-edged particle
uniform float uRibbon;   // trails fade across their width
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = vColor * uTint;
    if (uSoftDisc > 0.5) {
        vec2 p = vUv * 2.0 - 1.0;
        float r = dot(p, p);
        c.a *= clamp(1.0 - r, 0.0, 1.0) * clamp(1.0 - r, 0.0, 1.0);
        c.rgb += vec3(0.35) * clamp(1.0 - r * 3.0, 0.0, 1.0); // hot centre
    } else if (uRibbon > 0.5) {
        float edge = abs(vUv.y * 2.0 - 1.0);
        c.a *= 1.0 - edge * edge;
        c *= texture(uMainTex, vUv);
    } else {
        c *= texture(uMainTex, vUv);
    }
    if (c.a <= 0.003) discard;
    fragColor = c;
}
)";

// ---- Contact shadow: a soft dark disc under a character, for when the light is overhead ----

const char* const Shaders::kBlobVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const Shaders::kBlobFragment = R"(
in vec2 vUv;
uniform float uStrength;
layout(location = 0) out vec4 fragColor;
void main() {
    vec2 p = vUv * 2.0 - 1.0;
    float a = clamp(1.0 - dot(p, p), 0.0, 1.0);
    fragColor = vec4(0.0, 0.0, 0.0, a * a * uStrength);
}
)";

} // namespace platform::sdl
