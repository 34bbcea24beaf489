#version 110
// The ship: a painted hull lit by the Sun, with a faint fill light so the
// shadowed side still reads, a polished sheen where the specular map says
// metal, and engines glowing from the glow map above the bloom threshold.
uniform sampler2D texDiffuse0; // hull colour
uniform sampler2D texDiffuse1; // engine glow
uniform sampler2D texSpec;     // metal mask

varying vec3 eyePos;
varying vec3 eyeNormal;
varying vec2 uv;

const float sunLight = 1.8;
const float glowLight = 5.0;
const vec3 fillColour = vec3(0.05, 0.06, 0.08);

// Texture colours are stored for display; squaring them is close enough
// to linear light and far cheaper than a power per channel.
vec3 decode(vec3 stored)
{
    return stored * stored;
}

void main()
{
    vec3 albedo = decode(texture2D(texDiffuse0, uv).rgb);
    vec3 glow = texture2D(texDiffuse1, uv).rgb;
    float metal = texture2D(texSpec, uv).r;

    vec3 n = normalize(eyeNormal);
    vec3 l = normalize(gl_LightSource[0].position.xyz - eyePos);
    vec3 v = normalize(-eyePos);
    float nl = max(dot(n, l), 0.0);

    // The hull is lit from above by a soft fill as well as by the Sun.
    vec3 fill = fillColour * (0.6 + 0.4 * n.y);
    vec3 lit = gl_FrontMaterial.ambient.rgb + fill + gl_FrontMaterial.diffuse.rgb * nl * sunLight;
    // The tiny bias keeps the half vector defined when the Sun stands
    // exactly behind the point.
    vec3 h = normalize(l + v + vec3(0.0, 0.0, 1e-4));
    float sheen = pow(max(dot(n, h), 0.0), gl_FrontMaterial.shininess * 6.0) * metal * nl;

    vec3 colour = albedo * lit + vec3(sheen * sunLight) + glow * glow * glowLight;
    // Alpha 0 tells the last bloom pass this is linear light, unlike the
    // star backdrop, whose texture colours reach the target as stored.
    gl_FragColor = vec4(colour, 0.0);
}
