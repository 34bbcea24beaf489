#version 110
// @name@: an ice giant with faint bands that drift slowly, darker at
// the limb, with a thin @hazeName@ haze on the lit edge.
uniform sampler2D texDiffuse0;
uniform float offset;

varying vec3 eyePos;
varying vec3 eyeNormal;
varying vec2 uv;

// The drift is drawn the way flowing water is: two copies of the bands,
// each dragged along for one flow period and then started again, half a
// period apart and cross-faded so that each is gone by the time it
// restarts. However long the program runs, no copy is ever dragged further
// than half a period's worth, so neighbouring bands cannot shear apart.
const float flowPeriod = 4.0;
const float sunLight = @sunLight@;
const float minnaert = 1.5;
const float twilight = 0.1;
const vec3 hazeColour = @hazeColour@;

// Texture colours are stored for display; squaring them is close enough
// to linear light and far cheaper than a power per channel.
vec3 decode(vec3 stored)
{
    return stored * stored;
}

// Sunlight on the cloud tops, after Minnaert: the cosines of the Sun's
// height and of the eye's, each to a power that darkens the limb and lets
// the light fade into the terminator over a soft edge (the Sun's height
// eased into zero over twilight either side of it) instead of stopping
// at a line.
float sunlit(float nl, float mu)
{
    float toe = max(nl + twilight, 0.0);
    float height = nl > twilight ? nl : toe * toe / (4.0 * twilight);
    return pow(height, minnaert) * pow(max(mu, 1e-4), minnaert - 1.0);
}

// One copy of the bands, dragged for the share of its period given (at
// half way it stands where the map has it).
vec3 dragged(float phase, float speed)
{
    return decode(texture2D(texDiffuse0, uv + vec2((phase - 0.5) * flowPeriod * speed, 0.0)).rgb);
}

void main()
{
    float lat = uv.y * 2.0 - 1.0;
    float speed = @bandDrift@ * (1.0 - lat * lat) * cos(lat * 12.0);
    // Each copy is whole half way through its period and gone at its ends.
    float phase = fract(offset / flowPeriod);
    float restarted = fract(phase + 0.5);
    vec3 bands = mix(dragged(phase, speed), dragged(restarted, speed), abs(2.0 * phase - 1.0));

    vec3 n = normalize(eyeNormal);
    vec3 l = normalize(gl_LightSource[0].position.xyz - eyePos);
    vec3 v = normalize(-eyePos);
    float nl = dot(n, l);
    float mu = clamp(dot(n, v), 0.0, 1.0);

    float shading = sunlit(nl, mu);
    vec3 colour = bands * shading;
    float limb = 1.0 - mu;
    colour += hazeColour * limb * limb * limb * smoothstep(-0.1, 0.4, nl) * 0.15;

    // Alpha 0 tells the last bloom pass this is linear light, unlike the
    // star backdrop, whose texture colours reach the target as stored.
    gl_FragColor = vec4(colour * sunLight, 0.0);
}
