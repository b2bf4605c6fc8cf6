// A header of the plug-in's core.
#pragma once
