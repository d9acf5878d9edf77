/*
 * Holds the GLSL for the passes that draw the scene and the interface, as vertex and fragment
 * pairs whose in and out names must match. The lit, outline and shadow vertex shaders read the
 * same per-instance model matrix at location 4, so one instance buffer can feed all three. The
 * shadow pass writes depth through uLightViewProj, and the lit pass compares against it using the
 * same matrix. The sky and edge shaders take positions already in clip space. Attribute locations
 * are fixed in the text, so a change here needs the same change in the vertex layouts.
 */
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

// The mode picks the source: up to 0.5 plain colour, up to 1.5 the image, up to 2.5 the regular
// font, above that the bold one. Coverage falls across the softness: at softness 2, a distance of
// -1 gives 1, 0 gives 0.5 and 1 gives 0, so softness must be above zero for shapes. A ring keeps a
// band inside the edge: at thickness 4, distances 0 and -4 both become 0 and -2 stays -2. A zero
// half size skips the shape. For text, the floor on w keeps smoothstep's two edges apart where the
// distance field is flat.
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
// Per instance (SceneRenderer::Instance).
layout(location = 4) in mat4 iModel;
layout(location = 8) in mat3 iNormal;
layout(location = 11) in vec4 iColor;
layout(location = 12) in vec4 iEmission; // rgb, w: unlit
layout(location = 13) in vec4 iMainTexST; // scale xy, offset zw
layout(location = 14) in vec4 iOutline;   // rgb: outline colour, w: receives shadows
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadowPos;
out vec4 vColor;
out vec4 vEmission;
out float vReceive;
void main() {
    vec4 world = iModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = iNormal * aNormal;
    vUv = aUv * iMainTexST.xy + iMainTexST.zw;
    vShadowPos = uLightViewProj * world;
    vColor = iColor;
    vEmission = iEmission;
    vReceive = iOutline.w;
    gl_Position = uViewProj * world;
}
)";

// lit runs from 0 to 1 and drives the base colour, the rim and the highlight together, so a
// shadowed point looks like one facing away from the light. Points outside the shadow map count as
// lit. A fully blocked point at shadow strength 0.4 on a receiving mesh keeps 0.6 of the light.
// Back faces flip their normal, so both sides of a sheet are lit. Unlit instances skip the
// lighting but still get emission and fog. Linear fog from 10 to 50 at distance 20 keeps (50 - 20)
// / 40 = 0.75 of the colour.
const char* const Shaders::kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadowPos;
in vec4 vColor;
in vec4 vEmission;
in float vReceive;
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
uniform vec3 uLightDir;   // the way the light travels, normalised
uniform vec3 uLightColor; // colour times intensity
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec4 uFog;        // colour, mode (0 none, 1 linear, 2 exponential)
uniform vec2 uFogParams;  // linear: start, end; exponential: density
uniform vec3 uShadow;     // strength 0..1, texel size, depth bias
layout(location = 0) out vec4 fragColor;

float ShadowLight() {
    if (uShadow.x * vReceive <= 0.0) return 1.0; // no shadows this frame, or none on this mesh
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    p.z -= uShadow.z;
    // One tap: the comparison sampler's linear filter already blends the four nearest texels.
    float s = texture(uShadowMap, p);
    return mix(1.0, s, uShadow.x * vReceive);
}

void main() {
    vec4 tex = texture(uMainTex, vUv);
    vec4 albedo = vColor * tex;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(uCameraPos - vWorld);
    vec3 c;
    if (vEmission.w > 0.5) {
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
    c += vEmission.rgb;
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
layout(location = 4) in mat4 iModel;
layout(location = 8) in mat3 iNormal;
layout(location = 14) in vec4 iOutline;
uniform mat4 uViewProj;
uniform vec2 uViewport;   // pixels
uniform float uWidth;     // pixels
out vec3 vColor;
void main() {
    vec4 clip = uViewProj * (iModel * vec4(aPos, 1.0));
    vec3 n = normalize(iNormal * aOutlineNormal);
    vec2 dir = (uViewProj * vec4(n, 0.0)).xy;
    float len = length(dir);
    if (len > 1e-5) dir /= len;
    // Thinner far away, never wider than the width given.
    float w = uWidth * clamp(6.0 / max(clip.w, 0.001), 0.35, 1.0);
    clip.xy += dir * (2.0 * w / uViewport) * clip.w;
    vColor = iOutline.rgb;
    gl_Position = clip;
}
)";

// Writes the instance's outline colour opaque, with no light or fog applied. The width comes from
// kOutlineVertex, where multiplying by clip.w cancels the later perspective divide and leaves an
// offset in pixels: at clip.w 12 the factor is 6 / 12, so a uWidth of 4 draws 2 pixels.
const char* const Shaders::kOutlineFragment = R"(
in vec3 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// ---- Shadow map: depth only ----

const char* const Shaders::kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 iModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (iModel * vec4(aPos, 1.0)); }
)";

// Only the depth matters, and the rasteriser writes that by itself. ShadowMap's framebuffer has no
// colour buffer and sets its draw buffer to GL_NONE, so this constant goes nowhere; the shader
// exists because an OpenGL ES program needs a fragment stage.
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

// The view ray joins the pixel's unprojected points on the near and far planes, each divided by
// its own w. In a panorama, +z lands at u 0.5, +x at 0.75, and straight up at v 1; the clamp keeps
// rounding from pushing asin out of its domain. The gradient's exponents below 1 make the colour
// leave the horizon quickly: at y 0.25 it is already about 47% of the way to uTop. The sun is a
// tight bright core plus a wide faint glow, added over both kinds of sky and scaled by the
// exposure with them.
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

// The soft disc wins over the ribbon and samples no texture. Its r is the squared distance from
// the centre, so halfway out r is 0.25 and alpha is multiplied by 0.75 * 0.75, about 0.56; the hot
// centre ends where r reaches one third. A ribbon runs across v: full in the middle, 0.75 at v
// 0.25, nothing at either edge. Nearly transparent pixels are discarded, so they write neither
// colour nor depth.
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

// ---- Outlines found on the screen: the scene's picture with a dark line wherever depth jumps ----
// For software rasterisers, where a second pass over every triangle costs more than one pass over
// the pixels. The reciprocal of view depth is linear across any plane, so its second difference is
// zero on flat and gently curved surfaces and large at a silhouette; taking only the positive part
// puts the line on the far side of the edge, outside the nearer object, as the hull outline does,
// in a dark shade of that object's colour.

const char* const Shaders::kEdgeVertex = R"(
layout(location = 0) in vec2 aPos;
out vec2 vUv;
void main() {
    vUv = aPos * 0.5 + 0.5;
    gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

// InvDepth turns a perspective depth value back into one over the view distance: 1 / near at depth
// 0 and 1 / far at depth 1. Dividing the second difference by c makes the test relative, so it
// works alike near and far. A pixel at distance 20 beside a surface at 10 gives (0.1 + 0.05 - 0.1)
// / 0.05 = 1, a full line; with surfaces at 11 and 10 it gives 0.1, below the 0.12 where lines
// begin. On the nearer side the result is negative and draws nothing. The line's colour comes from
// the nearer neighbour along the stronger axis.
const char* const Shaders::kEdgeFragment = R"(
in vec2 vUv;
uniform sampler2D uColor;
uniform sampler2D uDepth;
uniform vec2 uTexel;    // one pixel in texture coordinates
uniform vec2 uNearFar;
uniform float uWidth;   // pixels
uniform float uStrength;
layout(location = 0) out vec4 fragColor;

float InvDepth(vec2 uv) {
    float d = texture(uDepth, uv).r * 2.0 - 1.0;
    float n = uNearFar.x, f = uNearFar.y;
    return (f + n - d * (f - n)) / (2.0 * n * f);
}

void main() {
    vec2 ox = vec2(uTexel.x * uWidth, 0.0), oy = vec2(0.0, uTexel.y * uWidth);
    float c = InvDepth(vUv);
    float l = InvDepth(vUv - ox), r = InvDepth(vUv + ox);
    float d = InvDepth(vUv - oy), u = InvDepth(vUv + oy);
    float ex = (l + r - 2.0 * c), ey = (d + u - 2.0 * c);
    float e = max(ex, ey) / max(c, 1e-6);
    float edge = smoothstep(0.12, 0.3, e) * uStrength;
    vec4 base = texture(uColor, vUv);
    vec2 nearUv = ex > ey ? (l > r ? vUv - ox : vUv + ox) : (d > u ? vUv - oy : vUv + oy);
    vec3 line = texture(uColor, nearUv).rgb * vec3(0.22, 0.2, 0.24);
    fragColor = vec4(mix(base.rgb, line, edge), 1.0);
}
)";

} // namespace platform::sdl
