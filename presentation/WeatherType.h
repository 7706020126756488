#pragma once
// The kinds of weather a level can show.

namespace vexlo {

enum class WeatherType : int { none = 0, rain = 1, storm = 2, snow = 3, fog = 4, cloudy = 5 };

}  // namespace vexlo
