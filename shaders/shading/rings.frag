#version 110
// @name@'s rings: a translucent annulus whose colour and opacity come
// from radial profiles. The lit face scatters sunlight, brighter when the
// eye looks towards the Sun through them; seen from the unlit face, light
// only gets through where the rings are thin. The planet (at the mesh's
// origin) shadows them: the ray from each fragment to the Sun is tested
// against its sphere, with a soft edge.
uniform sampler2D texDiffuse0; // colour profile along s
uniform sampler2D texDiffuse1; // opacity profile along s

varying vec3 eyePos;
varying vec3 eyeNormal;
varying vec2 uv;

const float planetRadius = @planetRadius@;
const float sunLight = @sunLight@;

// Texture colours are stored for display; squaring them is close enough
// to linear light and far cheaper than a power per channel.
vec3 decode(vec3 stored)
{
    return stored * stored;
}

void main()
{
    vec3 albedo = decode(texture2D(texDiffuse0, uv).rgb);
    float opacity = texture2D(texDiffuse1, uv).r;

    vec3 n = normalize(eyeNormal);
    vec3 l = normalize(gl_LightSource[0].position.xyz - eyePos);
    vec3 v = normalize(-eyePos);
    float nl = dot(n, l);

    vec3 toCentre = gl_ModelViewMatrix[3].xyz - eyePos;
    float along = dot(toCentre, l);
    float miss = length(toCentre - l * along);
    float sunlit = along > 0.0 ? smoothstep(planetRadius * 0.96, planetRadius * 1.04, miss) : 1.0;

    // Forward scattering: small ice grains throw light on towards the eye
    // when the eye looks sunwards through the rings.
    float forward = max(dot(-v, l), 0.0);
    forward *= forward;
    forward *= forward;

    // The ring is a layer of some thickness: with the Sun near its plane
    // both faces catch light; only from well below does the far face show.
    vec3 litFace = albedo * (0.35 + 0.65 * sqrt(abs(nl))) * (1.0 + 0.8 * forward);
    vec3 backFace = albedo * (1.0 - opacity) * (0.25 + 1.5 * forward) * 0.8;
    vec3 colour = mix(backFace, litFace, smoothstep(-0.15, -0.05, nl));

    // Capped below 1 so that the target's alpha never reads as star backdrop
    // in the last bloom pass, whatever lies behind.
    gl_FragColor = vec4(colour * sunlit * sunLight, min(opacity, 0.9));
}
