// Sky::DeltaT: TT minus UT where no leap-second table reaches, in seconds.
//
// Before 1960 no UTC exists: a date is taken as Universal Time and the
// clock of the planets (TT) runs ahead of it by Delta-T, the Earth's
// accumulated slowing. The values come from the polynomials Espenak and
// Meeus fitted to the historical record (Five Millennium Canon of Solar
// Eclipses, NASA TP-2006-214141, section 2.6); between 1800 and 1960
// they follow the observed values to well under a second.
#pragma once

namespace Sky
{

class DeltaT
{
public:
    // TT - UT in seconds at a decimal year (2027.5 is the middle of 2027).
    static double seconds(double year);
};

} // namespace Sky
