#include "input/PlayerActions.h"

#include <stdexcept>
#include <string>

namespace vexlo {
namespace {

const char* const kAssetJson = R"json({
    "name": "PlayerActions",
    "maps": [
        {
            "name": "Gameplay",
            "id": "7ca2a13a-d719-4101-a004-c6e9516f751f",
            "actions": [
                {
                    "name": "Movement",
                    "type": "Value",
                    "id": "3483ebd4-7884-4c81-b1f1-13842ec7cf6f",
                    "expectedControlType": "Vector2",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "Pause",
                    "type": "Button",
                    "id": "b4986e55-a68b-43d3-a8fa-a026f9f261dc",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Accept",
                    "type": "Button",
                    "id": "1c1ab701-ce53-4ed5-8728-16d2d9e4b341",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Cancel",
                    "type": "Button",
                    "id": "8554c94f-cce1-4b6e-8cb6-e23b6e2bbb9a",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Point",
                    "type": "Value",
                    "id": "13e10fed-67de-4704-a5bb-1023f8cc73bc",
                    "expectedControlType": "Vector2",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "Left Click",
                    "type": "Button",
                    "id": "e1a63ca9-60dc-4d9d-9918-83c3340144f1",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Scroll Wheel",
                    "type": "Value",
                    "id": "e92c79d0-9a20-4d83-a27b-da0bdc19163c",
                    "expectedControlType": "Vector2",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "Cheats",
                    "type": "Button",
                    "id": "0b689212-f614-4db7-8813-1af0ecc0755c",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "LT",
                    "type": "Button",
                    "id": "690306fa-d29c-4870-b65f-249c99a44f3d",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "RT",
                    "type": "Button",
                    "id": "712b505e-b45d-4b8d-9612-375fe73c7d03",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "DpadUp",
                    "type": "Button",
                    "id": "edad9fc0-6b4a-4c4a-9f70-d92f02641850",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "DpadDown",
                    "type": "Button",
                    "id": "c925e503-1ab6-4404-919c-eafea3cdf884",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "DpadLeft",
                    "type": "Button",
                    "id": "2b884927-8ea9-4410-93af-e6a4f937705e",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "DpadRight",
                    "type": "Button",
                    "id": "7cac4000-d94a-4f8c-a362-b945163b04bb",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "LeftStickDown",
                    "type": "Button",
                    "id": "871c7887-8852-4fbc-ae6d-40568c43c209",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "GamepadAccept",
                    "type": "Button",
                    "id": "870c2e68-f6b7-47da-86b3-cee0889fa8a4",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "UIDown",
                    "type": "Button",
                    "id": "2229324f-d29e-4b13-8a02-d33ff6c8039e",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "UIUp",
                    "type": "Button",
                    "id": "2736a682-38db-46b4-9d62-49e897215f8e",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Performance",
                    "type": "Button",
                    "id": "48bc3737-add5-4ff6-8c82-57d1131a7557",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                }
            ],
            "bindings": [
                {
                    "name": "",
                    "id": "ed4cc48b-0306-49b6-82e7-62c1385e10eb",
                    "path": "<Gamepad>/leftStick",
                    "interactions": "",
                    "processors": "StickDeadzone(min=0.2)",
                    "groups": "Default;Switch",
                    "action": "Movement",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "c1a688f2-89c9-41f0-9c03-991e00d786a3",
                    "path": "<Gamepad>/dpad",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default;Switch",
                    "action": "Movement",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "2D Vector",
                    "id": "39b3c64c-f44e-456f-a1ca-f2b3b8b39f81",
                    "path": "2DVector",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Movement",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "up",
                    "id": "c94496e5-c1a1-4c43-8765-947a7abe3a88",
                    "path": "<Keyboard>/w",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Movement",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "down",
                    "id": "c367153b-8bf3-4b20-800e-8eee4e3507fb",
                    "path": "<Keyboard>/s",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Movement",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "left",
                    "id": "d521d594-5205-4761-ae35-6b743a3ffe39",
                    "path": "<Keyboard>/a",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Movement",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "right",
                    "id": "347daef4-29b4-4f68-861f-858d9dab755a",
                    "path": "<Keyboard>/d",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Movement",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "2D Vector",
                    "id": "b6e26294-3d7a-4f8c-82e5-832e24d00315",
                    "path": "2DVector",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Movement",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "up",
                    "id": "6ff40227-cb4e-41c4-8aed-71deaa422be2",
                    "path": "<Keyboard>/upArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Movement",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "down",
                    "id": "97b684e7-a151-4376-86a3-80b8abb6df09",
                    "path": "<Keyboard>/downArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Movement",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "left",
                    "id": "969222c9-cdde-4da4-b66d-1d60bda4348d",
                    "path": "<Keyboard>/leftArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Movement",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "right",
                    "id": "b6eb8664-810e-459f-a0f6-8ef0f7735448",
                    "path": "<Keyboard>/rightArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Movement",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "",
                    "id": "b71f143b-24ff-4e34-88fb-c6987c16b12c",
                    "path": "<Gamepad>/start",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default;Switch",
                    "action": "Pause",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "84e76f2c-7bb1-4c78-b164-6862d8069b0f",
                    "path": "<Keyboard>/escape",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Pause",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "49540c38-8e9d-485a-945b-4008de7e561f",
                    "path": "<Gamepad>/buttonSouth",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Accept",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "8ecac974-4860-4284-b0e9-66a740b86b5a",
                    "path": "<Gamepad>/buttonEast",
                    "interactions": "",
                    "processors": "",
                    "groups": "Switch",
                    "action": "Accept",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "3be517a2-2003-4b80-8c32-1feede6d323a",
                    "path": "<Keyboard>/enter",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Accept",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "9ce42afc-4f97-48e4-baca-1329f2fe504c",
                    "path": "<Keyboard>/space",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Accept",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "1a77e5ab-4f69-4160-9743-551bddc999ec",
                    "path": "<Gamepad>/buttonEast",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Cancel",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "bf6742ae-5ab0-4caf-9173-6b81c61c09b6",
                    "path": "<Gamepad>/buttonSouth",
                    "interactions": "",
                    "processors": "",
                    "groups": "Switch",
                    "action": "Cancel",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "5ca255d4-a501-41ac-84fb-521d9c214574",
                    "path": "<Keyboard>/delete",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Cancel",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "6323bbd4-35d9-49a1-b4f5-de4b02d2c524",
                    "path": "<Keyboard>/escape",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Cancel",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "22196da8-fe57-43f1-9c49-5d09bd275826",
                    "path": "<Gamepad>/start",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default;Switch",
                    "action": "Cancel",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "fa4dbb06-a07a-462b-b0ab-4efd7fdd29d4",
                    "path": "<Mouse>/position",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Point",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "26db91e1-4d3f-41bb-8256-aad3dca0ba32",
                    "path": "<Touchscreen>/position",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default;Switch",
                    "action": "Point",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "8a2e420d-9bc1-421e-ac1c-f05e766daf56",
                    "path": "<Mouse>/leftButton",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Left Click",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "3223ffa7-7a2f-49a5-a48c-eb72ffae21e8",
                    "path": "<Touchscreen>/Press",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default;Switch",
                    "action": "Left Click",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "12847d17-d6f1-426f-9d2c-f55d7a5c991f",
                    "path": "<Mouse>/scroll",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Scroll Wheel",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "c88739c7-0574-4032-bc33-ef3af8aef69c",
                    "path": "<Keyboard>/f2",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Cheats",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "One Modifier",
                    "id": "3bd9c83f-302b-4bdd-84dc-ced03cf64f6b",
                    "path": "OneModifier",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Cheats",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "Modifier",
                    "id": "84b61b86-61da-4b8a-9430-5500b2085657",
                    "path": "<Gamepad>/leftTrigger",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Cheats",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "Binding",
                    "id": "2f49dd34-6ab9-4215-adbb-490b228379d6",
                    "path": "<Gamepad>/dpad/up",
                    "interactions": "",
                    "processors": "",
                    "groups": "Switch",
                    "action": "Cheats",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "",
                    "id": "54eff3bb-4de0-4220-9966-0a129e4aa690",
                    "path": "<Gamepad>/leftTrigger",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default;Switch",
                    "action": "LT",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "9daf0f88-8174-4200-af45-6f4e77282671",
                    "path": "<Keyboard>/leftCtrl",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "LT",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "fa5ab5f6-8868-4ab1-8f64-7b85f0fda5ff",
                    "path": "<Gamepad>/rightTrigger",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default;Switch",
                    "action": "RT",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "f1186677-fab2-4dd2-91f2-5fed5d83ec01",
                    "path": "<Keyboard>/leftAlt",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "RT",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "19ccebb9-454d-4a98-b06b-de0a86c52fc3",
                    "path": "<Gamepad>/dpad/up",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default;Switch",
                    "action": "DpadUp",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "cde4c40a-62b5-4253-9904-4888571cc5a5",
                    "path": "<Gamepad>/dpad/down",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default;Switch",
                    "action": "DpadDown",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "5cb54e9e-02a9-4510-bad6-701d918e0a78",
                    "path": "<Gamepad>/dpad/left",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default;Switch",
                    "action": "DpadLeft",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "1ff32200-e8d0-486a-918f-364dabf977fd",
                    "path": "<Gamepad>/dpad/right",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default;Switch",
                    "action": "DpadRight",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "fa131af6-bbc1-40c9-96fb-22e99097b8ad",
                    "path": "<Gamepad>/leftStickPress",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default;Switch",
                    "action": "LeftStickDown",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "47f5e8cc-4bff-4181-8056-38997b6b3a5d",
                    "path": "<Gamepad>/buttonSouth",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "GamepadAccept",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "a1643c56-2b7e-4a18-81f7-e05fb3df9869",
                    "path": "<Gamepad>/buttonEast",
                    "interactions": "",
                    "processors": "",
                    "groups": "Switch",
                    "action": "GamepadAccept",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "8a01362c-09d7-4678-a850-217c7f164ee6",
                    "path": "<Keyboard>/downArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "UIDown",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "a09adacf-d16b-499e-8ffb-f6a682ec2056",
                    "path": "<Gamepad>/leftStick/down",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default;Switch",
                    "action": "UIDown",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "40767f05-ac72-47c1-9846-9498b8f64258",
                    "path": "<Gamepad>/dpad/down",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default;Switch",
                    "action": "UIDown",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "ff2a33a8-e118-49f0-8be6-f9ec9f2e2be9",
                    "path": "<Gamepad>/dpad/up",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default;Switch",
                    "action": "UIUp",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "06a56ea9-f2b6-4c7f-8603-038a6b54fed5",
                    "path": "<Gamepad>/leftStick/up",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default;Switch",
                    "action": "UIUp",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "1ef3aa7a-1f48-4fe4-af73-ff06fe7999c6",
                    "path": "<Keyboard>/upArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "UIUp",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "3f290fb5-0832-4afb-86ab-4dd30004e2fe",
                    "path": "<Keyboard>/f3",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default",
                    "action": "Performance",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "One Modifier",
                    "id": "3719ab1f-e491-47b8-9d18-e71166c36785",
                    "path": "OneModifier",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Performance",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "Modifier",
                    "id": "a293ec98-1d75-4084-9244-03c65414a6b7",
                    "path": "<Gamepad>/leftTrigger",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default;Switch",
                    "action": "Performance",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "Binding",
                    "id": "2231f171-65ae-421a-86da-a8f01ab7abdc",
                    "path": "<Gamepad>/dpad/down",
                    "interactions": "",
                    "processors": "",
                    "groups": "Default;Switch",
                    "action": "Performance",
                    "isComposite": false,
                    "isPartOfComposite": true
                }
            ]
        }
    ],
    "controlSchemes": [
        {
            "name": "Default",
            "bindingGroup": "Default",
            "devices": [
                {
                    "devicePath": "<Gamepad>",
                    "isOptional": true,
                    "isOR": false
                },
                {
                    "devicePath": "<Keyboard>",
                    "isOptional": true,
                    "isOR": false
                }
            ]
        },
        {
            "name": "Switch",
            "bindingGroup": "Switch",
            "devices": [
                {
                    "devicePath": "<Gamepad>",
                    "isOptional": true,
                    "isOR": false
                },
                {
                    "devicePath": "<Keyboard>",
                    "isOptional": true,
                    "isOR": false
                }
            ]
        }
    ]
})json";

eng::InputAction* must_find(eng::InputActionMap& map, const char* name) {
    eng::InputAction* a = map.find_action(name);
    if (!a) throw std::runtime_error(std::string("PlayerActions: no action '") + name + "' in map 'Gameplay'");
    return a;
}

}  // namespace

const char* PlayerActions::AssetJson() { return kAssetJson; }

PlayerActions::PlayerActions() {
    m_asset = eng::InputActionAsset::from_json(kAssetJson);
    m_Gameplay = m_asset->find_action_map("Gameplay");
    if (!m_Gameplay) throw std::runtime_error("PlayerActions: no map 'Gameplay'");
    m_Gameplay_Movement = must_find(*m_Gameplay, "Movement");
    m_Gameplay_Pause = must_find(*m_Gameplay, "Pause");
    m_Gameplay_Accept = must_find(*m_Gameplay, "Accept");
    m_Gameplay_Cancel = must_find(*m_Gameplay, "Cancel");
    m_Gameplay_Point = must_find(*m_Gameplay, "Point");
    m_Gameplay_LeftClick = must_find(*m_Gameplay, "Left Click");
    m_Gameplay_ScrollWheel = must_find(*m_Gameplay, "Scroll Wheel");
    m_Gameplay_Cheats = must_find(*m_Gameplay, "Cheats");
    m_Gameplay_LT = must_find(*m_Gameplay, "LT");
    m_Gameplay_RT = must_find(*m_Gameplay, "RT");
    m_Gameplay_DpadUp = must_find(*m_Gameplay, "DpadUp");
    m_Gameplay_DpadDown = must_find(*m_Gameplay, "DpadDown");
    m_Gameplay_DpadLeft = must_find(*m_Gameplay, "DpadLeft");
    m_Gameplay_DpadRight = must_find(*m_Gameplay, "DpadRight");
    m_Gameplay_LeftStickDown = must_find(*m_Gameplay, "LeftStickDown");
    m_Gameplay_GamepadAccept = must_find(*m_Gameplay, "GamepadAccept");
    m_Gameplay_UIDown = must_find(*m_Gameplay, "UIDown");
    m_Gameplay_UIUp = must_find(*m_Gameplay, "UIUp");
    m_Gameplay_Performance = must_find(*m_Gameplay, "Performance");
}

PlayerActions::~PlayerActions() = default;

void PlayerActions::check() const {
    if (!m_asset) throw std::logic_error("PlayerActions used after Dispose");
}

eng::InputActionAsset& PlayerActions::asset() const {
    check();
    return *m_asset;
}

void PlayerActions::Dispose() {
    // Release first: a handler run by the asset's teardown sees it gone.
    std::unique_ptr<eng::InputActionAsset> gone = std::move(m_asset);
    m_Gameplay = nullptr;
    m_callbackTokens.clear();
    m_GameplayActionsCallbackInterfaces.clear();
}

std::vector<const eng::InputBinding*> PlayerActions::bindings() const { return asset().bindings(); }

eng::InputAction* PlayerActions::FindAction(std::string_view actionNameOrId, bool throwIfNotFound) const {
    eng::InputAction* a = asset().find_action(actionNameOrId);
    if (!a && throwIfNotFound)
        throw std::invalid_argument("PlayerActions: no action '" + std::string(actionNameOrId) + "'");
    return a;
}

int PlayerActions::FindBinding(const eng::InputBinding& mask, eng::InputAction*& action) const {
    return asset().find_binding(mask, action);
}

std::optional<eng::InputBinding> PlayerActions::bindingMask() const { return asset().binding_mask(); }
void PlayerActions::bindingMask(std::optional<eng::InputBinding> mask) { asset().set_binding_mask(std::move(mask)); }
std::optional<std::vector<uint32_t>> PlayerActions::devices() const { return asset().devices(); }
void PlayerActions::devices(std::optional<std::vector<uint32_t>> ids) { asset().set_devices(std::move(ids)); }
const std::vector<eng::InputControlScheme>& PlayerActions::controlSchemes() const { return asset().control_schemes(); }
bool PlayerActions::Contains(const eng::InputAction* action) const { return action && asset().contains(*action); }
void PlayerActions::Enable() { asset().enable(); }
void PlayerActions::Disable() { asset().disable(); }
std::vector<eng::InputAction*> PlayerActions::GetEnumerator() const { return asset().actions(); }

const eng::InputControlScheme& PlayerActions::DefaultScheme() {
    if (m_DefaultSchemeIndex == -1) m_DefaultSchemeIndex = asset().find_control_scheme("Default");
    return asset().control_schemes().at(static_cast<size_t>(m_DefaultSchemeIndex));
}

const eng::InputControlScheme& PlayerActions::SwitchScheme() {
    if (m_SwitchSchemeIndex == -1) m_SwitchSchemeIndex = asset().find_control_scheme("Switch");
    return asset().control_schemes().at(static_cast<size_t>(m_SwitchSchemeIndex));
}

eng::InputAction& PlayerActions::GameplayActions::Movement() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_Movement;
}
eng::InputAction& PlayerActions::GameplayActions::Pause() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_Pause;
}
eng::InputAction& PlayerActions::GameplayActions::Accept() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_Accept;
}
eng::InputAction& PlayerActions::GameplayActions::Cancel() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_Cancel;
}
eng::InputAction& PlayerActions::GameplayActions::Point() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_Point;
}
eng::InputAction& PlayerActions::GameplayActions::LeftClick() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_LeftClick;
}
eng::InputAction& PlayerActions::GameplayActions::ScrollWheel() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_ScrollWheel;
}
eng::InputAction& PlayerActions::GameplayActions::Cheats() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_Cheats;
}
eng::InputAction& PlayerActions::GameplayActions::LT() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_LT;
}
eng::InputAction& PlayerActions::GameplayActions::RT() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_RT;
}
eng::InputAction& PlayerActions::GameplayActions::DpadUp() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_DpadUp;
}
eng::InputAction& PlayerActions::GameplayActions::DpadDown() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_DpadDown;
}
eng::InputAction& PlayerActions::GameplayActions::DpadLeft() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_DpadLeft;
}
eng::InputAction& PlayerActions::GameplayActions::DpadRight() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_DpadRight;
}
eng::InputAction& PlayerActions::GameplayActions::LeftStickDown() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_LeftStickDown;
}
eng::InputAction& PlayerActions::GameplayActions::GamepadAccept() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_GamepadAccept;
}
eng::InputAction& PlayerActions::GameplayActions::UIDown() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_UIDown;
}
eng::InputAction& PlayerActions::GameplayActions::UIUp() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_UIUp;
}
eng::InputAction& PlayerActions::GameplayActions::Performance() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay_Performance;
}

eng::InputActionMap& PlayerActions::GameplayActions::Get() const {
    m_Wrapper->check();
    return *m_Wrapper->m_Gameplay;
}

bool PlayerActions::GameplayActions::enabled() const { return Get().enabled(); }
void PlayerActions::GameplayActions::Enable() const { Get().enable(); }
void PlayerActions::GameplayActions::Disable() const { Get().disable(); }

void PlayerActions::GameplayActions::AddCallbacks(IGameplayActions* instance) const {
    if (!instance) return;
    auto& list = m_Wrapper->m_GameplayActionsCallbackInterfaces;
    for (IGameplayActions* r : list)
        if (r == instance) return;
    m_Wrapper->check();
    list.push_back(instance);
    using Method = void (IGameplayActions::*)(const CallbackContext&);
    static const Method kMethods[] = {
        &IGameplayActions::OnMovement,
        &IGameplayActions::OnPause,
        &IGameplayActions::OnAccept,
        &IGameplayActions::OnCancel,
        &IGameplayActions::OnPoint,
        &IGameplayActions::OnLeftClick,
        &IGameplayActions::OnScrollWheel,
        &IGameplayActions::OnCheats,
        &IGameplayActions::OnLT,
        &IGameplayActions::OnRT,
        &IGameplayActions::OnDpadUp,
        &IGameplayActions::OnDpadDown,
        &IGameplayActions::OnDpadLeft,
        &IGameplayActions::OnDpadRight,
        &IGameplayActions::OnLeftStickDown,
        &IGameplayActions::OnGamepadAccept,
        &IGameplayActions::OnUIDown,
        &IGameplayActions::OnUIUp,
        &IGameplayActions::OnPerformance,
    };
    const auto actions = all_actions();
    static_assert(std::size(kMethods) == std::tuple_size_v<decltype(all_actions())>);
    std::vector<eng::InputAction::ActionEvent::Token> tokens;
    for (size_t k = 0; k < std::size(kMethods); ++k) {
        Method m = kMethods[k];
        auto call = [instance, m](const CallbackContext& c) { (instance->*m)(c); };
        tokens.push_back(actions[k]->started().subscribe(call));
        tokens.push_back(actions[k]->performed().subscribe(call));
        tokens.push_back(actions[k]->canceled().subscribe(call));
    }
    m_Wrapper->m_callbackTokens.emplace_back(instance, std::move(tokens));
}

std::array<eng::InputAction*, 19> PlayerActions::GameplayActions::all_actions() const {
    return {{
        m_Wrapper->m_Gameplay_Movement,
        m_Wrapper->m_Gameplay_Pause,
        m_Wrapper->m_Gameplay_Accept,
        m_Wrapper->m_Gameplay_Cancel,
        m_Wrapper->m_Gameplay_Point,
        m_Wrapper->m_Gameplay_LeftClick,
        m_Wrapper->m_Gameplay_ScrollWheel,
        m_Wrapper->m_Gameplay_Cheats,
        m_Wrapper->m_Gameplay_LT,
        m_Wrapper->m_Gameplay_RT,
        m_Wrapper->m_Gameplay_DpadUp,
        m_Wrapper->m_Gameplay_DpadDown,
        m_Wrapper->m_Gameplay_DpadLeft,
        m_Wrapper->m_Gameplay_DpadRight,
        m_Wrapper->m_Gameplay_LeftStickDown,
        m_Wrapper->m_Gameplay_GamepadAccept,
        m_Wrapper->m_Gameplay_UIDown,
        m_Wrapper->m_Gameplay_UIUp,
        m_Wrapper->m_Gameplay_Performance,
    }};
}

void PlayerActions::GameplayActions::UnregisterCallbacks(IGameplayActions* instance) const {
    auto& subs = m_Wrapper->m_callbackTokens;
    const auto actions = all_actions();
    for (size_t i = 0; i < subs.size(); ++i) {
        if (subs[i].first != instance) continue;
        const auto& tokens = subs[i].second;
        for (size_t k = 0; k < std::size(actions) && 3 * k + 2 < tokens.size(); ++k) {
            actions[k]->started().unsubscribe(tokens[3 * k]);
            actions[k]->performed().unsubscribe(tokens[3 * k + 1]);
            actions[k]->canceled().unsubscribe(tokens[3 * k + 2]);
        }
        subs.erase(subs.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void PlayerActions::GameplayActions::RemoveCallbacks(IGameplayActions* instance) const {
    auto& list = m_Wrapper->m_GameplayActionsCallbackInterfaces;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == instance) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            m_Wrapper->check();
            UnregisterCallbacks(instance);
            return;
        }
}

void PlayerActions::GameplayActions::SetCallbacks(IGameplayActions* instance) const {
    m_Wrapper->check();
    for (IGameplayActions* r : m_Wrapper->m_GameplayActionsCallbackInterfaces) UnregisterCallbacks(r);
    m_Wrapper->m_GameplayActionsCallbackInterfaces.clear();
    AddCallbacks(instance);
}

}  // namespace vexlo
