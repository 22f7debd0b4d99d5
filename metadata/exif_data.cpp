#include "metadata/exif_data.h"
