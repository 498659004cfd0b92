#pragma once
// The installation's environment: where the installation lives and which build it is.
// Each call fills a caller buffer of VKX_ENV_BUFFER_SIZE bytes with a NUL-terminated text.

#define VKX_ENV_BUFFER_SIZE 1028

#ifdef __cplusplus
extern "C" {
#endif

// The installation directory, always ending in "/": $VKX_HOME when set, else
// <folder of the running program>/../share/vkx/.
void VKX_home(char* buffer);

// The build text shown by the About box.
void VKX_buildString(char* buffer);

#ifdef __cplusplus
}
#endif
