#version 110
// Jupiter: belts and zones that slide past each other where the flow mask
// says the bands are turbulent, calm towards the poles; darker towards the
// limb, with a faint haze on the lit edge.
uniform sampler2D texDiffuse0; // bands
uniform sampler2D texDiffuse1; // flow mask: turbulent bands are bright
uniform sampler2D texSpec;     // faint sheen of the high clouds
uniform sampler2D texNoise;
uniform float offset;

varying vec3 eyePos;
varying vec3 eyeNormal;
varying vec2 uv;

const float sunLight = 1.5;
const float minnaert = 1.6;
const float twilight = 0.1;
const float flowSpeed = 0.03;
// The drift is drawn the way flowing water is: two copies of the bands,
// each dragged along for one flow period and then started again, half a
// period apart and cross-faded so that each is gone by the time it
// restarts. However long the program runs, no copy is ever dragged further
// than half a period's worth, so neighbouring bands cannot shear apart.
const float flowPeriod = 4.0;
// The eddies' noise slides one whole map width in this much offset, so it
// is read with the offset taken modulo that, which keeps the look-up small
// and precise however large the offset grows.
const float eddyPeriod = 20.0;
const vec3 hazeColour = vec3(0.95, 0.85, 0.7);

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
vec3 dragged(float phase, float speed, vec2 eddy)
{
    return decode(texture2D(texDiffuse0, uv + vec2((phase - 0.5) * flowPeriod * speed, 0.0) + eddy).rgb);
}

void main()
{
    float flow = texture2D(texDiffuse1, uv).r;
    float lat = uv.y * 2.0 - 1.0;
    float calm = 1.0 - lat * lat * lat * lat;
    // Neighbouring bands drift in opposite directions.
    float speed = flowSpeed * flow * calm * cos(lat * 31.4);
    vec2 eddy = (texture2D(texNoise, uv * vec2(3.0, 6.0) + vec2(mod(offset, eddyPeriod) * 0.05, 0.0)).rg - 0.5) *
                0.004 * flow;
    // Each copy is whole half way through its period and gone at its ends.
    float phase = fract(offset / flowPeriod);
    float restarted = fract(phase + 0.5);
    vec3 bands = mix(dragged(phase, speed, eddy), dragged(restarted, speed, eddy), abs(2.0 * phase - 1.0));

    vec3 n = normalize(eyeNormal);
    vec3 l = normalize(gl_LightSource[0].position.xyz - eyePos);
    vec3 v = normalize(-eyePos);
    float nl = dot(n, l);
    float mu0 = max(nl, 0.0);
    float mu = clamp(dot(n, v), 0.0, 1.0);

    float shading = sunlit(nl, mu);
    vec3 colour = bands * shading;

    // The tiny bias keeps the half vector defined when the Sun stands
    // exactly behind the point.
    vec3 h = normalize(l + v + vec3(0.0, 0.0, 1e-4));
    // Repeated squaring: the highlight to the 16th power.
    float highlight = max(dot(n, h), 0.0);
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    colour += texture2D(texSpec, uv).r * highlight * mu0 * 0.08;

    float limb = 1.0 - mu;
    colour += hazeColour * limb * limb * limb * limb * smoothstep(-0.1, 0.4, nl) * 0.12;

    // Alpha 0 tells the last bloom pass this is linear light, unlike the
    // star backdrop, whose texture colours reach the target as stored.
    gl_FragColor = vec4(colour * sunLight, 0.0);
}
