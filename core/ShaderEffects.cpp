/*
 * Gives the node its class name and leaves its behaviour to CLifecycleNode.
 */
#include "core/ShaderEffects.h"

CShaderEffects::CShaderEffects() : CLifecycleNode("CShaderEffects") {}

CShaderEffects::~CShaderEffects() = default;
