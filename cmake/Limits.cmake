# The limits of the options form, read from the headers that name them once
# (report/limits.h, design/design.h, dish/) and said in words for the manual page:
# CWCALC_DIAMETERS ("1\ mm to 10\ m"), CWCALC_FREQUENCIES, CWCALC_F_OVER_D,
# CWCALC_MAX_DISH, CWCALC_MIN_DISH_OVER_CAN, CWCALC_MAX_HOLE, CWCALC_CAN_LENGTHS,
# CWCALC_MAX_SPILLOVER_LOSS (a percentage).

# The value of `inline constexpr double NAME = VALUE;` in header, as written.
function(cwcalc_read_limit header name out)
  file(STRINGS ${PROJECT_SOURCE_DIR}/${header} _line
       REGEX "inline constexpr double ${name} = [0-9.e+]+;")
  if(NOT _line)
    message(FATAL_ERROR "${header} names no limit ${name}")
  endif()
  # file(STRINGS) gives the line's ; as \; (a list separator escaped).
  string(REGEX MATCH " = ([0-9.e+]+)" _ "${_line}")
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# A number as a person writes it: 3.0 is 3, 1.0e6 is 1000000, 0.2 stays.
function(cwcalc_plain_number value out)
  if(value MATCHES "^([0-9]+)(\\.0*)?(e\\+?([0-9]+))?$")
    set(_number ${CMAKE_MATCH_1})
    if(CMAKE_MATCH_4)
      foreach(_ RANGE 1 ${CMAKE_MATCH_4})
        math(EXPR _number "${_number} * 10")
      endforeach()
    endif()
    set(${out} ${_number} PARENT_SCOPE)
  else()
    set(${out} ${value} PARENT_SCOPE)
  endif()
endfunction()

# A whole number in the largest of the units (each 1000 times the one
# before) that keeps it whole, with an unbreakable space: "10\ m".
function(cwcalc_in_units value out)
  cwcalc_plain_number(${value} _number)
  list(REMOVE_AT ARGV 0 1)
  list(GET ARGV 0 _unit)
  list(REMOVE_AT ARGV 0)
  foreach(_larger ${ARGV})
    if(NOT _number MATCHES "^[0-9]+$")
      break()
    endif()
    math(EXPR _rest "${_number} % 1000")
    if(_number LESS 1000 OR NOT _rest EQUAL 0)
      break()
    endif()
    math(EXPR _number "${_number} / 1000")
    set(_unit ${_larger})
  endforeach()
  set(${out} "${_number}\\ ${_unit}" PARENT_SCOPE)
endfunction()

cwcalc_read_limit(report/limits.h MIN_DIAMETER_MM _min_diameter)
cwcalc_read_limit(report/limits.h MAX_DIAMETER_MM _max_diameter)
cwcalc_read_limit(report/limits.h MIN_FREQUENCY_MHZ _min_frequency)
cwcalc_read_limit(report/limits.h MAX_FREQUENCY_MHZ _max_frequency)
cwcalc_read_limit(report/limits.h MAX_DISH_MM _max_dish)
cwcalc_read_limit(report/limits.h MAX_HOLE_MM _max_hole)
cwcalc_read_limit(report/limits.h MIN_CAN_LENGTH_MM _min_can_length)
cwcalc_read_limit(report/limits.h MAX_CAN_LENGTH_MM _max_can_length)
cwcalc_read_limit(dish/prime_focus.h MIN_F_OVER_D _min_f_over_d)
cwcalc_read_limit(dish/prime_focus.h MAX_F_OVER_D _max_f_over_d)
cwcalc_read_limit(design/design.h MIN_DISH_OVER_CAN _min_dish_over_can)
cwcalc_read_limit(dish/illumination.h MAX_SPILLOVER_LOSS_PERCENT _max_spillover_loss)

cwcalc_in_units(${_min_diameter} _low mm m)
cwcalc_in_units(${_max_diameter} _high mm m)
set(CWCALC_DIAMETERS "${_low} to ${_high}")
cwcalc_in_units(${_min_frequency} _low MHz GHz THz)
cwcalc_in_units(${_max_frequency} _high MHz GHz THz)
set(CWCALC_FREQUENCIES "${_low} to ${_high}")
cwcalc_plain_number(${_min_f_over_d} _low)
cwcalc_plain_number(${_max_f_over_d} _high)
set(CWCALC_F_OVER_D "${_low} to ${_high}")
cwcalc_in_units(${_max_dish} CWCALC_MAX_DISH mm m)
cwcalc_plain_number(${_min_dish_over_can} CWCALC_MIN_DISH_OVER_CAN)
cwcalc_plain_number(${_max_spillover_loss} CWCALC_MAX_SPILLOVER_LOSS)
cwcalc_in_units(${_max_hole} CWCALC_MAX_HOLE mm m)
cwcalc_in_units(${_min_can_length} _low mm m)
cwcalc_in_units(${_max_can_length} _high mm m)
set(CWCALC_CAN_LENGTHS "${_low} to ${_high}")
