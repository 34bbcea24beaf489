#version 110
// Neptune: an ice giant with faint bands that drift slowly, darker at
// the limb, with a thin blue haze on the lit edge.
uniform sampler2D texDiffuse0;
uniform float offset;

varying vec3 eyePos;
varying vec3 eyeNormal;
varying vec2 uv;

const float sunLight = 2.6;
const vec3 hazeColour = vec3(0.45, 0.65, 1.0);

// Texture colours are stored for display; squaring them is close enough
// to linear light and far cheaper than a power per channel.
vec3 decode(vec3 stored)
{
    return stored * stored;
}

void main()
{
    float lat = uv.y * 2.0 - 1.0;
    float drift = offset * 0.015 * (1.0 - lat * lat) * cos(lat * 12.0);
    vec3 bands = decode(texture2D(texDiffuse0, uv + vec2(drift, 0.0)).rgb);

    vec3 n = normalize(eyeNormal);
    vec3 l = normalize(gl_LightSource[0].position.xyz - eyePos);
    vec3 v = normalize(-eyePos);
    float nl = dot(n, l);
    float mu0 = max(nl, 0.0);
    float mu = clamp(dot(n, v), 0.0, 1.0);

    float shading = mu0 * (0.55 + 0.45 * mu) * smoothstep(-0.05, 0.1, nl);
    vec3 colour = bands * shading;
    float limb = 1.0 - mu;
    colour += hazeColour * limb * limb * limb * smoothstep(-0.1, 0.4, nl) * 0.15;

    // Alpha 0 tells the last bloom pass this is linear light, unlike the
    // star backdrop, whose texture colours reach the target as stored.
    gl_FragColor = vec4(colour * sunLight, 0.0);
}
