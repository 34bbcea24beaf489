#version 110
// Mars: dusty rust ground with a little of the flat look of regolith and a
// faint pink haze on the lit limb.
uniform sampler2D texDiffuse0;

varying vec3 eyePos;
varying vec3 eyeNormal;
varying vec2 uv;

const float sunLight = 2.0;
const vec3 hazeColour = vec3(0.95, 0.62, 0.45);

// Texture colours are stored for display; squaring them is close enough
// to linear light and far cheaper than a power per channel.
vec3 decode(vec3 stored)
{
    return stored * stored;
}

void main()
{
    vec3 n = normalize(eyeNormal);
    vec3 l = normalize(gl_LightSource[0].position.xyz - eyePos);
    vec3 v = normalize(-eyePos);
    float nl = dot(n, l);
    float mu0 = max(nl, 0.0);
    float mu = clamp(dot(n, v), 0.0, 1.0);

    float lommel = 2.0 * mu0 / (mu0 + mu + 0.0001);
    float shading = mix(mu0, lommel, 0.3) * smoothstep(-0.08, 0.2, nl);

    vec3 colour = decode(texture2D(texDiffuse0, uv).rgb) * shading;
    float limb = 1.0 - mu;
    float haze = limb * limb * limb * smoothstep(-0.1, 0.4, nl);
    colour += hazeColour * haze * 0.25;

    // Alpha 0 tells the last bloom pass this is linear light, unlike the
    // star backdrop, whose texture colours reach the target as stored.
    gl_FragColor = vec4(colour * sunLight, 0.0);
}
