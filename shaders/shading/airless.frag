#version 110
// @name@: an airless surface. A blend of Lommel-Seeliger and Lambert
// gives the flat, evenly bright full disc of dusty regolith while the
// terminator still falls off softly, over the few degrees where the
// ground's relief catches the low Sun.
uniform sampler2D @sampler@;

varying vec3 eyePos;
varying vec3 eyeNormal;
varying vec2 uv;

const float sunLight = @sunLight@;
const float regolith = @regolith@;
const vec3 tint = @tint@;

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
    float mu0 = max(dot(n, l), 0.0);
    float mu = max(dot(n, v), 0.0);

    float lommel = 2.0 * mu0 / (mu0 + mu + 0.0001);
    float shading = mix(mu0, lommel, regolith) * smoothstep(-0.04, 0.2, dot(n, l));

    vec3 albedo = decode(texture2D(@sampler@, uv).rgb) * tint;
    // Alpha 0 tells the last bloom pass this is linear light, unlike the
    // star backdrop, whose texture colours reach the target as stored.
    gl_FragColor = vec4(albedo * shading * sunLight, 0.0);
}
