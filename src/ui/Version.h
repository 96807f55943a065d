/* The module's version, in one place: the resources, the about box and the
   package's name take it from here. Plain macros: the resource compiler reads it. */
#pragma once

#define ORBISIGHT_VERSION_MAJOR 2
#define ORBISIGHT_VERSION_MINOR 1
#define ORBISIGHT_VERSION_PATCH 0
#define ORBISIGHT_VERSION_TEXT "2.1.0"
