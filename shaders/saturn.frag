#version 120
// Saturn: pale bands sliding where the flow mask says, and the shadow of
// the rings: the ray from the surface to the Sun crosses the ring plane,
// and the rings' opacity at that radius (the same profile the ring texture
// was made from) darkens the ground.
uniform sampler2D texDiffuse0; // bands
uniform sampler2D texDiffuse1; // flow mask: turbulent bands are bright
uniform sampler2D texSpec;     // faint sheen of the high clouds
uniform sampler2D texNoise;
uniform float offset;

varying vec3 eyePos;
varying vec3 eyeNormal;
varying vec2 uv;

const float sunLight = 2.1;
const float flowSpeed = 0.02;
const float ringInner = 14.0;
const float ringOuter = 28.0;
const vec3 hazeColour = vec3(0.95, 0.88, 0.72);

// Opacity across the rings, x = 0 at the inner edge, 1 at the outer.
float ringOpacity(float x)
{
    float c = 0.25 * smoothstep(0.0, 0.04, x) * (1.0 - smoothstep(0.24, 0.27, x));
    float b = 0.9 * smoothstep(0.26, 0.30, x) * (1.0 - smoothstep(0.56, 0.6, x));
    float a = 0.6 * smoothstep(0.66, 0.69, x) * (1.0 - smoothstep(0.93, 0.96, x));
    float encke = 1.0 - 0.8 * (1.0 - smoothstep(0.0, 0.012, abs(x - 0.87)));
    return max(c, b) + a * encke;
}

void main()
{
    float flow = texture2D(texDiffuse1, uv).r;
    float lat = uv.y * 2.0 - 1.0;
    float calm = 1.0 - lat * lat * lat * lat;
    float drift = offset * flowSpeed * flow * calm * cos(lat * 25.1);
    vec2 eddy = (texture2D(texNoise, uv * vec2(3.0, 6.0) + vec2(offset * 0.04, 0.0)).rg - 0.5) *
                0.003 * flow;
    vec3 bands = pow(texture2D(texDiffuse0, uv + vec2(drift, 0.0) + eddy).rgb, vec3(2.2));

    vec3 n = normalize(eyeNormal);
    vec3 l = normalize(gl_LightSource[0].position.xyz - eyePos);
    vec3 v = normalize(-eyePos);
    float nl = dot(n, l);
    float mu0 = max(nl, 0.0);
    float mu = clamp(dot(n, v), 0.0, 1.0);

    // The sphere's own Z axis is the pole and its XY plane the ring plane.
    vec3 centre = gl_ModelViewMatrix[3].xyz;
    vec3 pole = normalize(gl_ModelViewMatrix[2].xyz);
    float across = dot(l, pole);
    float t = dot(centre - eyePos, pole) / (abs(across) > 0.0001 ? across : 0.0001);
    float ringShadow = 0.0;
    if (t > 0.0)
    {
        float r = length(eyePos + l * t - centre);
        ringShadow = ringOpacity((r - ringInner) / (ringOuter - ringInner));
    }

    float shading = mu0 * (0.6 + 0.4 * mu) * smoothstep(-0.05, 0.1, nl) * (1.0 - 0.85 * ringShadow);
    vec3 colour = bands * shading;

    vec3 h = normalize(l + v);
    colour += texture2D(texSpec, uv).r * pow(max(dot(n, h), 0.0), 20.0) * mu0 * 0.06;

    float limb = 1.0 - mu;
    colour += hazeColour * limb * limb * limb * limb * smoothstep(-0.1, 0.4, nl) * 0.1;

    gl_FragColor = vec4(colour * sunLight, 1.0);
}
